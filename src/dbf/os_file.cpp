/*
 * Reads, writes, locks and renames files by offset and handle, with one implementation for Windows
 * and one for POSIX systems behind the same OsFile methods. A handle comes from Open or a create
 * call and must be there before the methods that read, write, size, lock or sync. Data writes,
 * truncations, syncs and the forward renames first pass a shared fault counter, which can make a
 * chosen one fail or end the process. System failures become exceptions, with a full disk kept
 * apart from the rest. At the end, the platform's rename calls are combined into a replacement
 * that keeps the old file and can be completed after a stop.
 */
#include "os_file.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "error.h"
#include "path_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace kraneol {
namespace {

// The armed fault and the counts it is compared with. Counts are raised before the comparison, so
// the first write or read after arming is number 1.
struct FaultState {
    FileFaults::Kind kind = FileFaults::Kind::None;
    std::uint64_t nth = 0;
    std::uint64_t writes = 0;
    std::uint64_t reads = 0;
    bool noExchange = false;
};

// One state for the whole process, so the count runs across all OsFile objects and the free rename
// functions, in the order of their calls.
FaultState& Faults() {
    static FaultState state;
    return state;
}

// Stop ends the process before the write reaches the file; Half lets the first half of the bytes
// through and then ends it.
enum class WriteFault { None, Fail, DiskFull, Stop, Half };

// Counts one write (a rename or sync counts as one) and tells what the armed fault makes of it.
WriteFault NextWrite() {
    // With nth = 3, FailWritesFrom and DiskFullFrom let writes 1 and 2 pass and hit 3 and every
    // later one, while the kinds in the switch hit number 3 alone.
    FaultState& f = Faults();
    ++f.writes;
    if (f.kind == FileFaults::Kind::FailWritesFrom && f.writes >= f.nth) return WriteFault::Fail;
    if (f.kind == FileFaults::Kind::DiskFullFrom && f.writes >= f.nth) return WriteFault::DiskFull;
    if (f.writes != f.nth) return WriteFault::None;
    switch (f.kind) {
        case FileFaults::Kind::FailWrite:
            return WriteFault::Fail;
        case FileFaults::Kind::StopBeforeWrite:
            return WriteFault::Stop;
        case FileFaults::Kind::StopInWrite:
            return WriteFault::Half;
        // Reached at the nth write when the armed kind is none of those above, such as FailRead,
        // which counts reads instead.
        default:
            return WriteFault::None;
    }
}

[[noreturn]] void InjectedFault(const char* what, const std::filesystem::path& path) {
    throw Error(std::string("Cannot ") + what + " " + PathText(path) + ": injected fault");
}

// Throws a type of its own that carries the path, so a caller can tell a full disk from other
// failures without reading the message. Real and injected disk-full failures both come through
// here.
[[noreturn]] void DiskFull(std::string_view what, const std::filesystem::path& path) {
    throw DiskFullError("Cannot " + std::string(what) + " " + PathText(path) + ": " + kDiskFull,
                        path);
}

// A rename or sync: failed or stopped at as a whole.
void CountWholeWrite(const char* what, const std::filesystem::path& path) {
    switch (NextWrite()) {
        case WriteFault::None:
            return;
        case WriteFault::Fail:
            InjectedFault(what, path);
        case WriteFault::DiskFull:
            DiskFull(what, path);
        // A rename or sync has no half, so both kinds end the process before it. _Exit runs no
        // destructors or exit handlers: files that clean-up code would remove stay behind, as
        // after a kill.
        case WriteFault::Stop:
        case WriteFault::Half:
            std::_Exit(FileFaults::kStopStatus);
    }
}

}  // namespace

// Restarts both counts, so nth is relative to this call, but carries noExchange over:
// RefuseExchange may come before or after Arm. Disarm clears it with the rest.
void FileFaults::Arm(Kind kind, std::uint64_t nth) {
    Faults() = FaultState{kind, nth, 0, 0, Faults().noExchange};
}
void FileFaults::RefuseExchange() { Faults().noExchange = true; }
void FileFaults::Disarm() { Faults() = FaultState{}; }
std::uint64_t FileFaults::Writes() { return Faults().writes; }
std::uint64_t FileFaults::Reads() { return Faults().reads; }

// Called by WriteAt before its first byte, once per call however many system writes the loop then
// needs.
void OsFile::BeforeWrite(std::uint64_t offset, const void* buffer, std::size_t size) {
    switch (NextWrite()) {
        case WriteFault::None:
            return;
        case WriteFault::Fail:
            InjectedFault("write", ShownPath());
        case WriteFault::DiskFull:
            DiskFull("write", ShownPath());
        case WriteFault::Stop:
            std::_Exit(FileFaults::kStopStatus);
        case WriteFault::Half:
            // WriteAt comes back through this method, so nth is cleared first: the count is
            // already above 0 and the inner call matches no fault. A 512-byte write leaves 256
            // bytes in the file; a 1-byte write leaves none.
            Faults().nth = 0;
            WriteAt(offset, buffer, size / 2);
            std::_Exit(FileFaults::kStopStatus);
    }
}

// Only the nth read fails; those after it pass again. The method can be const because the count
// lives in the shared state, not in the object.
void OsFile::BeforeRead() const {
    FaultState& f = Faults();
    ++f.reads;
    if (f.kind == FileFaults::Kind::FailRead && f.reads == f.nth)
        InjectedFault("read", ShownPath());
}

// Uses the error_code form, which reports a failure instead of throwing it, so it can run in a
// catch block or destructor without replacing the failure under way. A missing file is no error.
void RemoveQuietly(const std::filesystem::path& path) noexcept {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Takes the reason as text, for failures without a system code of their own ("not a regular file")
// and for codes the caller has already read.
void FailOnFile(std::string_view action, const std::filesystem::path& path,
                std::string_view reason) {
    throw Error("Cannot " + std::string(action) + " " + PathText(path) + ": " +
                std::string(reason));
}

OsFile::~OsFile() { Close(); }

// Reads the system's last error itself, so it must follow the failed call directly: a call in
// between, even a close, may overwrite the code.
void OsFile::Fail(const char* what) const {
#ifdef _WIN32
    const DWORD code = GetLastError();
    if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) DiskFull(what, ShownPath());
    const std::string reason = "system error " + std::to_string(code);
#else
    if (errno == ENOSPC || errno == EDQUOT) DiskFull(what, ShownPath());
    const std::string reason = std::strerror(errno);
#endif
    FailOnFile(what, ShownPath(), reason);
}

#ifdef _WIN32

// Returns false only when the file or a directory on its path is missing; other failures are
// thrown. The previous file is closed first, and its lock goes with it, even if the new one then
// cannot be opened.
bool OsFile::Open(const std::filesystem::path& path, std::string_view action) {
    Close();
    path_ = path;
    shownPath_.clear();
    readOnly_ = false;
    // FILE_SHARE_DELETE lets a new table file, held open here, be renamed into its place.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Write access refused: a second try for reading alone still lets the file be read, and
    // readOnly_ records that writes will not work.
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        h = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        readOnly_ = true;
    }
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
        FailOnFile(action, path, "system error " + std::to_string(code));
    }
    handle_ = h;
    return true;
}

void OsFile::Create(const std::filesystem::path& path) { CreateAs(path, false); }

// False means that the name is already taken, which lets a caller try another; other failures are
// thrown.
bool OsFile::CreateExclusive(const std::filesystem::path& path) { return CreateAs(path, true); }

bool OsFile::CreateAs(const std::filesystem::path& path, bool exclusive) {
    Close();
    path_ = path;
    shownPath_.clear();
    readOnly_ = false;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           exclusive ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (exclusive && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)) return false;
        Fail("create");
    }
    handle_ = h;
    return true;
}

std::uint64_t ProcessId() { return GetCurrentProcessId(); }

// Doubt counts as running: only an id the system does not know, or an exit code that can be read
// and is not STILL_ACTIVE, gives false. A process that may not be opened (access denied) therefore
// still runs for the caller.
bool ProcessRuns(std::uint64_t id) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

// Clearing the handle makes a second Close harmless, which matters because RenameOver closes a
// handle that the destructor closes again.
void OsFile::Close() {
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

std::uint64_t OsFile::Size() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(static_cast<HANDLE>(handle_), &size)) Fail("read");
    return static_cast<std::uint64_t>(size.QuadPart);
}

// Returns the bytes read, fewer than `size` only when the file ends first; what lies behind them
// in the buffer is not filled. The offset travels with each call, so no file position has to be
// kept.
std::size_t OsFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    BeforeRead();
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        // The 64-bit position is split in two 32-bit halves: 0x100000010 gives Offset 0x10 and
        // OffsetHigh 1.
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD got = 0;
        // The system call takes a 32-bit count. Capped at 1 GiB, a 4 GiB request takes at least
        // four rounds; cast directly it would become 0.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (!ReadFile(static_cast<HANDLE>(handle_), static_cast<char*>(buffer) + done, want, &got,
                      &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            Fail("read");
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

// Returns only when all bytes are handed to the system; they are durable only after Sync. A
// failure in a later round leaves the earlier rounds' bytes in the file.
void OsFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t size) {
    BeforeWrite(offset, buffer, size);
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        if (!WriteFile(static_cast<HANDLE>(handle_), static_cast<const char*>(buffer) + done, want,
                       &put, &at))
            Fail("write");
        done += put;
    }
}

// Counted as one whole write, so a stop injected here leaves the old length.
void OsFile::Truncate(std::uint64_t size) {
    CountWholeWrite("write", ShownPath());
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(static_cast<HANDLE>(handle_), FileEndOfFileInfo, &info,
                                    sizeof info))
        Fail("write");
}

namespace {
// Windows locks are mandatory: a locked range refuses the reads and writes of other handles, and
// a shared lock refuses writes even through the handle that holds it. So the lock covers one byte
// far past the data of any table, which no read or write touches, and stands for the whole file.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

// Never waits. False means that another handle holds a conflicting lock; any other refusal, as
// from a file system without locks, gives true, so true alone does not prove that a lock is held.
bool TryLock(void* handle, DWORD flags) {
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    if (LockFileEx(static_cast<HANDLE>(handle), flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return true;
    return GetLastError() != ERROR_LOCK_VIOLATION;
}
}  // namespace

bool OsFile::TryLockShared() { return TryLock(handle_, 0); }
bool OsFile::TryLockExclusive() { return TryLock(handle_, LOCKFILE_EXCLUSIVE_LOCK); }

// A file open here without FILE_SHARE_DELETE cannot be renamed over, so the name still holds it.
bool OsFile::StillNamedBy(const std::filesystem::path&) const { return true; }

void OsFile::CopyPermissionsFrom(const OsFile&) {}

void OsFile::Sync() {
    CountWholeWrite("sync", ShownPath());
    if (!FlushFileBuffers(static_cast<HANDLE>(handle_))) Fail("sync");
}

// Windows does not replace a file that is held open, so the handle, and the lock with it, goes
// before the move. A failure of the move therefore leaves heldTarget closed, while a fault
// injected by the count leaves it open.
void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to,
                OsFile& heldTarget) {
    CountWholeWrite("replace", to);
    heldTarget.Close();
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (GetLastError() == ERROR_DISK_FULL) DiskFull("replace", to);
        throw Error("Cannot replace " + PathText(to) + ": system error " +
                    std::to_string(GetLastError()));
    }
}

namespace {
// No exchange here, so RenameOverKeepingOld takes its separate steps on Windows.
bool ExchangeNames(const std::filesystem::path&, const std::filesystem::path&) { return false; }
}  // namespace

#else

namespace {
// Makes the renames in the directory of `path` durable; a directory that cannot be synced (some
// file systems refuse) leaves them done, only less durable against a power cut.
void SyncDirectoryOf(const std::filesystem::path& path) {
    // A rename changes the directory, not the file, so syncing the file does not cover it. A bare
    // name such as "a.dbf" has no parent path and stands in the current directory.
    const std::filesystem::path directory =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

// Same contract as the Windows version: false for a missing file or directory, an exception
// otherwise.
bool OsFile::Open(const std::filesystem::path& path, std::string_view action) {
    Close();
    path_ = path;
    shownPath_.clear();
    readOnly_ = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // Refused for writing by permissions or a read-only file system: the file is opened for
    // reading alone, and readOnly_ records it.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        readOnly_ = true;
    }
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        FailOnFile(action, path, std::strerror(errno));
    }
    struct stat info {};
    // Devices, pipes and the like are turned away, since sizes and offsets have no file meaning
    // there. fd_ is not set yet, so the descriptor has to be closed by hand before the throw.
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        ::close(fd);
        FailOnFile(action, path, "not a regular file");
    }
    fd_ = fd;
    return true;
}

void OsFile::Create(const std::filesystem::path& path) { CreateAs(path, false); }

bool OsFile::CreateExclusive(const std::filesystem::path& path) { return CreateAs(path, true); }

bool OsFile::CreateAs(const std::filesystem::path& path, bool exclusive) {
    Close();
    path_ = path;
    shownPath_.clear();
    readOnly_ = false;
    // O_EXCL makes the check for an existing name and the creation one step, so of two processes
    // only one gets the file. The mode 0666 is narrowed by the umask and applies only to a file
    // that is newly made.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | (exclusive ? O_EXCL : O_TRUNC) | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    if (exclusive && errno == EEXIST) return false;
    Fail("create");
}

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(::getpid()); }

bool ProcessRuns(std::uint64_t id) {
    const auto pid = static_cast<pid_t>(id);
    // kill gives 0 and negative ids a meaning for groups of processes, so they are turned away. So
    // is an id that does not survive the narrowing: with a 32-bit pid_t, 2^32 + 5 would ask about
    // process 5.
    if (pid <= 0 || static_cast<std::uint64_t>(pid) != id) return false;
    // Signal 0 sends nothing and only checks. A refusal other than ESRCH, such as EPERM for
    // another user's process, still means that the process exists.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

void OsFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::uint64_t OsFile::Size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail("read");
    return static_cast<std::uint64_t>(info.st_size);
}

// pread may return fewer bytes than asked, so the loop goes on until the buffer is full or a 0
// marks the end of the file. The result is below `size` only in the second case.
std::size_t OsFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    BeforeRead();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, size - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("read");
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void OsFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t size) {
    BeforeWrite(offset, buffer, size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd_, static_cast<const char*>(buffer) + done, size - done,
                                     static_cast<off_t>(offset + done));
        if (put < 0) {
            // Interrupted by a signal before anything was written: the same bytes are tried again.
            if (errno == EINTR) continue;
            Fail("write");
        }
        done += static_cast<std::size_t>(put);
    }
}

void OsFile::Truncate(std::uint64_t size) {
    CountWholeWrite("write", ShownPath());
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail("write");
}

namespace {
// Never waits, and tries again after a signal. Only EWOULDBLOCK, a conflicting lock elsewhere,
// gives false; a file system that refuses flock for another reason gives true without a lock.
bool TryLock(int fd, int operation) {
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
    return true;
}
}  // namespace

// flock ties the lock to this opening of the file: a second OsFile on the same file conflicts with
// it even inside this process, and Close releases it.
bool OsFile::TryLockShared() { return TryLock(fd_, LOCK_SH); }
bool OsFile::TryLockExclusive() { return TryLock(fd_, LOCK_EX); }

// A lock belongs to the file, not to its name, and the name may have been given to another file by
// a rename since Open. Device and inode together identify the file; a name that is gone gives
// false.
bool OsFile::StillNamedBy(const std::filesystem::path& path) const {
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_, &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The mask drops the file type bits: 0100640 becomes 0640. fchmod ignores the umask, so the mode
// given at creation is replaced in full.
void OsFile::CopyPermissionsFrom(const OsFile& model) {
    struct stat info {};
    // Permissions are a courtesy: a file system that refuses them still gets the data.
    if (::fstat(model.fd_, &info) == 0) (void)::fchmod(fd_, info.st_mode & 07777);
}

void OsFile::Sync() {
    CountWholeWrite("sync", ShownPath());
    if (::fsync(fd_) != 0) Fail("sync");
}

// If the rename fails, heldTarget is still open and locked, unlike on Windows.
void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to,
                OsFile& heldTarget) {
    CountWholeWrite("replace", to);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        if (errno == ENOSPC || errno == EDQUOT) DiskFull("replace", to);
        throw Error("Cannot replace " + PathText(to) + ": " + std::strerror(errno));
    }
    // Held until the new file has the name, so that nobody opens the old one meanwhile.
    heldTarget.Close();
    SyncDirectoryOf(to);
}

namespace {
// Swaps the files named `a` and `b` in one step; false where the system cannot.
bool ExchangeNames(const std::filesystem::path& a, const std::filesystem::path& b) {
#ifdef RENAME_EXCHANGE
    // Returns before the count, so a refused exchange uses up no write number. A refusal by the
    // file system below comes after the count and uses up one.
    if (Faults().noExchange) return false;
    CountWholeWrite("replace", b);
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
        SyncDirectoryOf(b);
        return true;
    }
    // A file system (or a kernel) without the exchange takes the steps.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return false;
    throw Error("Cannot replace " + PathText(b) + ": " + std::strerror(errno));
#else
    (void)a;
    (void)b;
    return false;
#endif
}
}  // namespace

#endif

namespace {

// Renames `from` to `to`, for putting names back after a failure: not counted as a write (no fault
// is injected into the clean-up), and silent.
void RenameBack(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
#ifdef _WIN32
    (void)MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    (void)::rename(from.c_str(), to.c_str());
#endif
}

// The old file waits under this name, beside its final one so that the last step is a rename
// within one directory: "Cross.bak" gives "Cross.bak.kraneol-new".
std::filesystem::path ParkedPath(const std::filesystem::path& keepAs) {
    std::filesystem::path parked = keepAs;
    parked += ".kraneol-new";
    return parked;
}

}  // namespace

// Reads from the names how far a stopped RenameOverKeepingOld came and goes forward or back from
// there. Without a parked file there is nothing to do, and when a check fails the names stay as
// they are.
void CompleteKeptReplacement(const std::filesystem::path& to,
                             const std::filesystem::path& keepAs) noexcept {
    const std::filesystem::path parked = ParkedPath(keepAs);
    std::error_code error;
    if (!std::filesystem::exists(parked, error)) return;
    // Stopped after the old file was moved away and before the new one came: the old file gets its
    // name back.
    if (!std::filesystem::exists(to, error) && !error) {
        RenameBack(parked, to);
    } else if (std::filesystem::equivalent(parked, to, error) && !error) {
        // Both names lead to one file: stopped after the link and before the new file came, so
        // only the extra name goes.
        RemoveQuietly(parked);
    } else if (!error) {
        // The target is already the new file, so the parked one is the old: the last step is
        // carried out.
        RenameBack(parked, keepAs);
    }
}

// Parks the old file under a temporary name, renames `from` over the target, then renames the
// parked file to `keepAs`. The earlier kept file is thus replaced only once the new target is in
// place. With no exchange tried, these are three counted writes: a stop before the second leaves
// the link for CompleteKeptReplacement to remove, one before the third leaves it the last step.
void RenameOverKeepingOld(const std::filesystem::path& from, const std::filesystem::path& to,
                          const std::filesystem::path& keepAs, OsFile& heldTarget) {
    const std::filesystem::path parked = ParkedPath(keepAs);
    // The names as an earlier replacement that was stopped should have left them.
    CompleteKeptReplacement(to, keepAs);
#ifdef _WIN32
    // A file held open here cannot be renamed, nor (on some file systems) linked.
    heldTarget.Close();
#endif
    // When the new content is the kept file itself, one exchange does the whole job: each file
    // takes the other's name and no state in between exists.
    if (from == keepAs && ExchangeNames(from, to)) {
        heldTarget.Close();
        return;
    }
    CountWholeWrite("replace", parked);
    std::error_code error;
    // A hard link leaves the target under its name until the new file replaces it. Where links are
    // refused the file is moved instead, and the name is empty until the next step; `moved`
    // records which undo is needed.
    std::filesystem::create_hard_link(to, parked, error);
    const bool moved = static_cast<bool>(error);
    if (moved) {
        std::filesystem::rename(to, parked, error);
        if (error) throw Error("Cannot replace " + PathText(keepAs) + ": " + error.message());
    }
    try {
        RenameOver(from, to, heldTarget);
    } catch (...) {
        // The target was not replaced: a moved file goes back to its name, while a linked one
        // never lost it and only sheds the second name.
        if (moved)
            RenameBack(parked, to);
        else
            RemoveQuietly(parked);
        throw;
    }
    try {
        // The target's handle was closed by the rename above, so an OsFile that was never opened
        // stands in for it.
        OsFile none;
        RenameOver(parked, keepAs, none);
    } catch (...) {
        std::error_code gone;
        // Another start completed the step meanwhile (CompleteKeptReplacement): it is done.
        if (!std::filesystem::exists(parked, gone) && !gone) return;
        // Without its kept table the replacement is not done: `from` goes back to its own name
        // (a new file beside the table, where its abandoned replacement removes it; a swapped-in
        // kept table to Cross.bak), then the old file takes its name again, as before the first
        // step. Neither rename replaces a file, which Windows refuses for one still open.
        RenameBack(to, from);
        RenameBack(parked, to);
        throw;
    }
}

}  // namespace kraneol
