#include "file_replacement.h"

namespace kraneol {

FileReplacement::FileReplacement(std::filesystem::path target)
    : targetPath_(std::move(target)), newPath_(targetPath_) {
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
        if (target_.StillNamedBy(targetPath_)) {
            held_ = true;
            return true;
        }
        target_.Close();
    }
    FailOnFile(action, targetPath_, kBusy);
}

OsFile& FileReplacement::CreateNew() {
    new_.Create(newPath_);
    created_ = true;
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
        RenameOverKeepingOld(from, targetPath_, keptPath_, target_);
    else
        RenameOver(from, targetPath_, target_);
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
