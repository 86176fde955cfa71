#pragma once

#include <filesystem>
#include <string_view>

#include "os_file.h"

namespace kraneol {

// The file that a chain of symbolic links leads to (the path itself when it is no link); a chain
// that does not end within a sane number of links is left to the system's own refusal.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Replaces a whole file so that its name always holds the old content or the new one, complete:
// the new content goes to a file beside the target, which is synced and then renamed over the
// target. While the replacement is prepared, the old file is held under an exclusive lock, so
// that no other program (and no other handle of this one, such as an open table) has it open or
// opens it. A replacement that is not committed removes its new file and leaves the target as it
// was.
//
// A target that is a symbolic link is not replaced itself: the file it leads to is replaced
// beside that file, and the link stays.
class FileReplacement {
public:
    // Whose the new file beside the target is. Shared: the one name NewPath(), which the next
    // replacement reuses after a kill; right where the held target keeps every other writer out
    // (a table). Private: a name of this replacement's own, created exclusively, so that two
    // writers of a target that does not exist yet (two saves to one new file) never write into
    // each other's file and the rename alone decides.
    enum class NewFile { Shared, Private };

    explicit FileReplacement(std::filesystem::path target, NewFile newFile = NewFile::Shared);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Opens the file now under the target's name and locks it exclusively; returns false when
    // there is none. Raises "Cannot <action> <target>: <reason>" (FailOnFile) when the file cannot
    // be written ("the file is read-only"), another handle holds it open ("it is open in another
    // program"), or the system refuses it. Only after true is Target() open.
    bool HoldTarget(std::string_view action);
    const OsFile& Target() const { return target_; }

    // The new file: the replaced file's name with ".kraneol-new" added, in the same directory
    // (Shared), or with ".kraneol-new-" and a name of its own (Private, known after CreateNew).
    const std::filesystem::path& NewPath() const { return newPath_; }
    // Creates the new file (a stale one from an interrupted run is emptied) with the permissions
    // of the held target; the handle stays open until Commit or abandonment. A private one is
    // created after the private new files of this target that processes no longer running left
    // (a kill) are removed; those of a running process stay.
    OsFile& CreateNew();
    // At the commit, the target replaced is kept as `kept` (RenameOverKeepingOld) rather than
    // dropped. Nothing is kept when there was no target.
    void KeepReplacedAs(std::filesystem::path kept) { keptPath_ = std::move(kept); }
    // Syncs the new file (all it holds, whichever handle wrote it), puts it in the target's
    // place (RenameOver) and releases the target. Raises kraneol::Error; the caller then
    // abandons.
    void Commit();
    // Puts the existing file `from` in the target's place instead of a new file, as Commit
    // does: the kept file itself, for a swap of the target with it.
    void CommitFrom(const std::filesystem::path& from);
    // Removes the new file and releases the target; the target stays as it was.
    void Abandon() noexcept;

    // Commits two replacements as a pair (the two outputs of one command), so that their targets
    // are both old or both new: a failure of the second rename puts the first target's old file
    // back; a stop between the two leaves a note beside the first target (its name with
    // ".kraneol-pair" added) naming the second's new file, and the next private replacement of
    // the first target (CreateNew) puts that file in place before anything else, so that both
    // are new. Raises kraneol::Error as Commit does; the caller then abandons both.
    static void CommitPair(FileReplacement& first, FileReplacement& second);

private:
    void SyncNew();

    std::filesystem::path targetPath_;
    std::filesystem::path replacedPath_;  // the target, or the file its symbolic links lead to
    std::filesystem::path newPath_;
    std::filesystem::path keptPath_;
    NewFile newFile_;
    OsFile target_;
    OsFile new_;
    bool held_ = false;
    bool created_ = false;
};

}  // namespace kraneol
