#include "file_replacement.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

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

std::filesystem::path PairNotePath(const std::filesystem::path& first) {
    std::filesystem::path note = first;
    note += ".kraneol-pair";
    return note;
}

std::filesystem::path KeptOfPairPath(const std::filesystem::path& first) {
    std::filesystem::path kept = first;
    kept += ".kraneol-old";
    return kept;
}

// The note of a pair commit: the process, the first replacement's new file, then the second's
// new file and target, one a line (UTF-8). Written whole beside itself and renamed into place, so
// that it is there whole or not at all.
void WritePairNote(const std::filesystem::path& note, const std::filesystem::path& firstNew,
                   const std::filesystem::path& secondNew,
                   const std::filesystem::path& secondTarget) {
    const auto text = [](const std::filesystem::path& path) {
        const std::u8string utf8 = path.u8string();
        return std::string(utf8.begin(), utf8.end());
    };
    const std::string bytes = std::to_string(ProcessId()) + "\n" + text(firstNew) + "\n" +
                              text(secondNew) + "\n" + text(secondTarget) + "\n";
    std::filesystem::path fresh = note;
    fresh += ".new";
    OsFile file;
    file.Create(fresh);
    try {
        file.WriteAt(0, bytes.data(), bytes.size());
        file.Sync();
        file.Close();
        OsFile none;
        RenameOver(fresh, note, none);
    } catch (...) {
        file.Close();
        RemoveQuietly(fresh);
        throw;
    }
}

// What a stop in CommitPair left beside `first` (a target) is put right: before the first rename
// nothing happened and the note goes; after it the second new file, when still there, goes over
// its target. A note of a process that still runs is its own business.
void CompleteStoppedPair(const std::filesystem::path& first) noexcept {
    try {
        const std::filesystem::path note = PairNotePath(first);
        std::error_code ec;
        if (!std::filesystem::exists(note, ec)) return;
        std::string bytes;
        {
            OsFile file;
            if (!file.Open(note, "open")) return;
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), 1 << 16)));
            bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
        }
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(bytes.substr(start, end - start));
        if (lines.size() != 4) return;
        std::uint64_t process = 0;
        for (const char digit : lines[0]) {
            if (digit < '0' || digit > '9') return;
            process = process * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        if (process == ProcessId() || ProcessRuns(process)) return;
        const auto path = [](const std::string& utf8) {
            return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
        };
        const std::filesystem::path secondNew = path(lines[2]);
        const std::filesystem::path secondTarget = path(lines[3]);
        // The first new file has its target's name once renamed.
        const bool firstDone = !std::filesystem::exists(path(lines[1]), ec) && !ec;
        if (firstDone && std::filesystem::exists(secondNew, ec)) {
            OsFile none;
            RenameOver(secondNew, secondTarget, none);
        }
        RemoveQuietly(KeptOfPairPath(first));
        RemoveQuietly(note);
    } catch (const std::exception&) {
        // The note stays for the next replacement to try again.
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
        CompleteStoppedPair(replacedPath_);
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

void FileReplacement::SyncNew() {
    new_.Sync();
    new_.Close();
}

void FileReplacement::Commit() {
    SyncNew();
    CommitFrom(newPath_);
    created_ = false;
}

void FileReplacement::CommitPair(FileReplacement& first, FileReplacement& second) {
    first.SyncNew();
    second.SyncNew();
    const std::filesystem::path note = PairNotePath(first.replacedPath_);
    const std::filesystem::path kept = KeptOfPairPath(first.replacedPath_);
    WritePairNote(note, first.newPath_, second.newPath_, second.replacedPath_);
    // The first target's old file, kept under a second name until the pair is in place.
    RemoveQuietly(kept);
    std::error_code linked;
    if (first.held_) std::filesystem::create_hard_link(first.replacedPath_, kept, linked);
    const bool keptOld = first.held_ && !linked;
    try {
        first.CommitFrom(first.newPath_);
        first.created_ = false;
    } catch (...) {
        RemoveQuietly(kept);
        RemoveQuietly(note);
        throw;
    }
    try {
        second.CommitFrom(second.newPath_);
        second.created_ = false;
    } catch (...) {
        // Both old: the first target takes its old file back (or, new before, goes).
        std::error_code ignored;
        if (keptOld)
            std::filesystem::rename(kept, first.replacedPath_, ignored);
        else if (!first.held_)
            RemoveQuietly(first.replacedPath_);
        RemoveQuietly(kept);
        RemoveQuietly(note);
        throw;
    }
    RemoveQuietly(kept);
    RemoveQuietly(note);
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
