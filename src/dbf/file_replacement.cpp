#include "file_replacement.h"

namespace kraneol {

FileReplacement::FileReplacement(std::filesystem::path target)
    : targetPath_(std::move(target)), newPath_(targetPath_) {
    newPath_ += ".kraneol-new";
}

FileReplacement::~FileReplacement() { Abandon(); }

FileReplacement::Hold FileReplacement::HoldTarget() {
    // Another program may rename a new file over the target between the open and the lock; the
    // lock then holds a file that no longer has the name, so the name is opened again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        switch (target_.Open(targetPath_)) {
            case OsFile::OpenResult::Missing:
                return Hold::Missing;
            case OsFile::OpenResult::Failed:
                return Hold::Failed;
            case OsFile::OpenResult::Opened:
                break;
        }
        if (target_.ReadOnly()) {
            target_.Close();
            return Hold::ReadOnly;
        }
        if (!target_.TryLockExclusive()) {
            target_.Close();
            return Hold::Busy;
        }
        if (target_.StillNamedBy(targetPath_)) return Hold::Held;
        target_.Close();
    }
    return Hold::Busy;
}

OsFile& FileReplacement::CreateNew() {
    new_.Create(newPath_);
    created_ = true;
    if (target_.IsOpen()) new_.CopyPermissionsFrom(target_);
    return new_;
}

void FileReplacement::Commit() {
    new_.Sync();
    new_.Close();
    RenameOver(newPath_, targetPath_, target_);
    created_ = false;
    target_.Close();
}

void FileReplacement::Abandon() noexcept {
    new_.Close();
    if (created_) RemoveQuietly(newPath_);
    created_ = false;
    target_.Close();
}

}  // namespace kraneol
