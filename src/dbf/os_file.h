#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "error.h"

namespace kraneol {

// The reason a write gives when the disk (or the user's quota on it) is full.
inline constexpr const char* kDiskFull = "the disk is full";

// A write that failed because the disk is full: "Cannot write <file>: the disk is full".
// `path` is the file the write went to.
class DiskFullError : public Error {
public:
    DiskFullError(const std::string& message, std::filesystem::path path)
        : Error(message), path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The id of this process.
std::uint64_t ProcessId();
// Whether a process with that id runs on this computer now (or might: true when the system does
// not tell).
bool ProcessRuns(std::uint64_t id);

// "Cannot <action> <file>: <reason>": the form of the engine's failures on a file, raised as
// kraneol::Error.
[[noreturn]] void FailOnFile(std::string_view action, const std::filesystem::path& path,
                             std::string_view reason);

// A file opened for positioned reads and writes, with advisory locks, over the operating
// system's own calls (no stream buffering: the callers buffer whole blocks of records).
// Failures raise kraneol::Error whose text names the file.
class OsFile {
public:
    OsFile() = default;
    ~OsFile();
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // Opens an existing file for reading and writing, or for reading only when writing is not
    // allowed (ReadOnly() then tells). Returns false when the file does not exist; any other
    // failure raises "Cannot <action> <path>: <reason>" (FailOnFile), `action` saying what the
    // file was opened for ("open table").
    bool Open(const std::filesystem::path& path, std::string_view action);
    // Creates the file, or empties an existing one, for reading and writing.
    void Create(const std::filesystem::path& path);
    // Creates the file for reading and writing only when no file of that name exists; returns
    // false when one does.
    bool CreateExclusive(const std::filesystem::path& path);
    void Close();
    bool ReadOnly() const { return readOnly_; }
    // The name that failures name from now on (until the next Open or Create): a new file that
    // is to replace a table names the table, whose name the user knows.
    void NameInMessages(const std::filesystem::path& path) { shownPath_ = path; }

    std::uint64_t Size() const;
    // Reads up to `size` bytes at `offset`; returns the count read (less at the end of file).
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;
    // Writes all `size` bytes at `offset`, extending the file when needed.
    void WriteAt(std::uint64_t offset, const void* buffer, std::size_t size);
    void Truncate(std::uint64_t size);

    // Advisory whole-file locks that other processes (and other handles of this one) respect.
    // They return false when another handle holds a conflicting lock; a file system without
    // locks counts as success.
    bool TryLockShared();
    bool TryLockExclusive();

    // Whether `path` still names the file this handle has open (another program may have
    // replaced it by a rename since it was opened). True where a file held open cannot be
    // renamed over (Windows).
    bool StillNamedBy(const std::filesystem::path& path) const;
    // Gives this (new) file the permissions of `model` (POSIX; nothing on Windows).
    void CopyPermissionsFrom(const OsFile& model);
    // Makes the file's data and size durable (fsync, FlushFileBuffers).
    void Sync();

private:
    [[noreturn]] void Fail(const char* what) const;
    // Create (exclusive: false) or CreateExclusive.
    bool CreateAs(const std::filesystem::path& path, bool exclusive);
    // The injected fault of the next write or read, if any (FileFaults below).
    void BeforeWrite(std::uint64_t offset, const void* buffer, std::size_t size);
    void BeforeRead() const;

    const std::filesystem::path& ShownPath() const {
        return shownPath_.empty() ? path_ : shownPath_;
    }

    std::filesystem::path path_;
    std::filesystem::path shownPath_;
    bool readOnly_ = false;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Puts the file at `from` in the place of `to` with one atomic rename, so that `to` names the old
// file or the new one, never a part of either; then makes the rename durable (the directory is
// synced on POSIX; Windows writes the move through). `heldTarget`, a handle on the old `to` that
// keeps other programs out while the new file is prepared, is closed after the rename where a
// file held open can be renamed over, and before it where it cannot (Windows). Raises
// kraneol::Error naming `to`.
void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to,
                OsFile& heldTarget);
// RenameOver that keeps the file `to` named before as `keepAs` (which it replaces), as dBASE kept
// its .BAK files, with no copy: the old `to` first gets a second name beside `keepAs` (`keepAs`
// with ".kraneol-new" added, the parked name: a hard link, or where the file system has none a
// move, `to` then naming nothing until the next step), then `from` is renamed over `to`, then the
// parked name over `keepAs`. `from` may be `keepAs` itself: the two files then swap names, in one
// step where the system exchanges two names at once (Linux), else in the same three. Raises
// kraneol::Error naming the file; a failure at any step puts the names back as they were (`from`
// under its own name again).
//
// A stop between the steps (a kill, a power cut) leaves every name a whole file, and the parked
// name the one file that is not where it belongs: CompleteKeptReplacement, at the next start,
// puts it back. A replacement that finds a parked name completes it first.
void RenameOverKeepingOld(const std::filesystem::path& from, const std::filesystem::path& to,
                          const std::filesystem::path& keepAs, OsFile& heldTarget);
// After a stop inside RenameOverKeepingOld(from, to, keepAs): when the parked name is the file
// `to` still names (stopped before `to` was replaced), it goes; when `to` names nothing (moved
// aside on a file system without hard links), the parked file gets that name back; else `to` was
// replaced and the parked file, the old `to`, goes over `keepAs`, as the last step would have put
// it. So `to` and `keepAs` are as before the replacement or as after it. Quiet: a rename the
// system refuses leaves the names as they were. The caller holds `to`, or knows that no
// replacement of it runs meanwhile.
void CompleteKeptReplacement(const std::filesystem::path& to,
                             const std::filesystem::path& keepAs) noexcept;
// Removes a file, quietly: for the clean-up of a new file that was not put in place.
void RemoveQuietly(const std::filesystem::path& path) noexcept;

// Fault injection for the tests of what a failing disk or a crash leaves behind: counts the
// writes (a sync or rename counts as one) and reads of every OsFile of the process and makes the
// Nth fail ("Cannot write <file>: injected fault"), or every write from the Nth on, as a full disk
// does, or stops the process there with _exit, as a kill would: before the write, or after the
// first half of its bytes (a write cut short). The program itself never sets it.
struct FileFaults {
    // DiskFullFrom fails every write from the Nth on as FailWritesFrom does, with the
    // DiskFullError a full disk raises.
    enum class Kind {
        None,
        FailWrite,
        FailWritesFrom,
        DiskFullFrom,
        FailRead,
        StopBeforeWrite,
        StopInWrite
    };
    static constexpr int kStopStatus = 86;  // the exit status of a stop

    // Arms the fault at the `nth` (1-based) write or read from now; counts restart at 0.
    static void Arm(Kind kind, std::uint64_t nth);
    static void Disarm();
    // Makes the system's exchange of two names count as missing, so that a swap takes the steps
    // of a system without it; Disarm ends it.
    static void RefuseExchange();
    // Writes and reads seen since the last Arm or Disarm.
    static std::uint64_t Writes();
    static std::uint64_t Reads();
};

}  // namespace kraneol
