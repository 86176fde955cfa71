#include "file_replacement.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <system_error>

namespace kraneol {

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    constexpr int kMostLinks = 40;
    std::filesystem::path followed = path;
    std::error_code ec;
    for (int k = 0; k < kMostLinks && std::filesystem::is_symlink(followed, ec); ++k) {
        const std::filesystem::path link = std::filesystem::read_symlink(followed, ec);
        if (ec) break;
        followed = link.is_absolute() ? link : followed.parent_path() / link;
    }
    return followed;
}

namespace {

constexpr const char* kPrivateNewMark = ".kraneol-new-";

// A name beside `path` that no other process picks: the process, a count and a random number.
std::filesystem::path PrivateNewPath(const std::filesystem::path& path) {
    static std::atomic<std::uint64_t> count{0};
    static const std::uint64_t seed = std::random_device{}();
    std::filesystem::path candidate = path;
    candidate += kPrivateNewMark + std::to_string(ProcessId()) + "-" + std::to_string(++count) +
                 "-" + std::to_string(seed % 1000000);
    return candidate;
}

// The process whose private new file of `path` `candidate` is; none when it is not one.
std::optional<std::uint64_t> PrivateNewFileProcess(const std::filesystem::path& path,
                                                   const std::filesystem::path& candidate) {
    using String = std::filesystem::path::string_type;
    String prefix = path.filename().native();
    prefix += std::filesystem::path(kPrivateNewMark).native();
    const String name = candidate.filename().native();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::uint64_t process = 0;
    std::size_t k = prefix.size();
    for (; k < name.size() && name[k] >= '0' && name[k] <= '9'; ++k) {
        if (process > (UINT64_MAX - 9) / 10) return std::nullopt;
        process = process * 10 + static_cast<std::uint64_t>(name[k] - '0');
    }
    if (k == prefix.size() || k == name.size() || name[k] != '-') return std::nullopt;
    return process;
}

// Removes the private new files of `path` that killed writers left: those of processes that no
// longer run, and that nobody holds locked. Those of a running process stay, whatever it is.
void RemoveStaleNewFiles(const std::filesystem::path& path) noexcept {
    try {
        const std::filesystem::path directory =
            path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        std::error_code ec;
        std::filesystem::directory_iterator entry(directory, ec);
        for (; !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec)) {
            const std::optional<std::uint64_t> process = PrivateNewFileProcess(path, entry->path());
            if (!process || ProcessRuns(*process)) continue;
            OsFile stale;
            if (!stale.Open(entry->path(), "open") || !stale.TryLockExclusive()) continue;
            stale.Close();
            RemoveQuietly(entry->path());
        }
    } catch (const std::exception&) {
        // A file that cannot be looked at is left; the replacement goes on.
    }
}

}  // namespace

FileReplacement::FileReplacement(std::filesystem::path target, NewFile newFile)
    : targetPath_(std::move(target)),
      replacedPath_(FollowLinks(targetPath_)),
      newPath_(replacedPath_),
      newFile_(newFile) {
    newPath_ += ".kraneol-new";
}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::HoldTarget(std::string_view action) {
    constexpr std::string_view kBusy = "it is open in another program";
    // Another program may rename a new file over the target between the open and the lock; the
    // lock then holds a file that no longer has the name, so the name is opened again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!target_.Open(targetPath_, action)) return false;
        if (target_.ReadOnly()) {
            target_.Close();
            FailOnFile(action, targetPath_, "the file is read-only");
        }
        if (!target_.TryLockExclusive()) {
            target_.Close();
            FailOnFile(action, targetPath_, kBusy);
        }
        if (target_.StillNamedBy(replacedPath_)) {
            held_ = true;
            return true;
        }
        target_.Close();
    }
    FailOnFile(action, targetPath_, kBusy);
}

OsFile& FileReplacement::CreateNew() {
    if (newFile_ == NewFile::Private) {
        RemoveStaleNewFiles(replacedPath_);
        constexpr int kAttempts = 100;
        for (int attempt = 0;; ++attempt) {
            newPath_ = PrivateNewPath(replacedPath_);
            if (new_.CreateExclusive(newPath_)) break;
            if (attempt == kAttempts) FailOnFile("create", newPath_, "the name is taken");
        }
        // Held while it is written, so that no clean-up takes it for a killed writer's (the
        // process id alone might be another computer's).
        (void)new_.TryLockExclusive();
    } else {
        new_.Create(newPath_);
    }
    created_ = true;
    // Its failures name the file it is to replace, which the user knows.
    new_.NameInMessages(targetPath_);
    if (held_) new_.CopyPermissionsFrom(target_);
    return new_;
}

void FileReplacement::Commit() {
    new_.Sync();
    new_.Close();
    CommitFrom(newPath_);
    created_ = false;
}

void FileReplacement::CommitFrom(const std::filesystem::path& from) {
    if (held_ && !keptPath_.empty())
        RenameOverKeepingOld(from, replacedPath_, keptPath_, target_);
    else
        RenameOver(from, replacedPath_, target_);
    target_.Close();
    held_ = false;
}

void FileReplacement::Abandon() noexcept {
    new_.Close();
    if (created_) RemoveQuietly(newPath_);
    created_ = false;
    target_.Close();
    held_ = false;
}

}  // namespace kraneol
