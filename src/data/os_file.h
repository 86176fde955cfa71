#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kraneol {

// A file opened for positioned reads and writes, with advisory locks, over the operating
// system's own calls (no stream buffering: the callers buffer whole blocks of records).
// Failures raise kraneol::Error whose text names the file.
class OsFile {
public:
    enum class OpenResult { Opened, Missing, Failed };

    OsFile() = default;
    ~OsFile();
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // Opens an existing file for reading and writing, or for reading only when writing is not
    // allowed (ReadOnly() then tells). Missing: the file does not exist; Failed: any other
    // reason, described by ErrorText().
    OpenResult Open(const std::filesystem::path& path);
    // Creates the file, or empties an existing one, for reading and writing.
    void Create(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const;
    bool ReadOnly() const { return readOnly_; }
    const std::filesystem::path& Path() const { return path_; }
    const std::string& ErrorText() const { return errorText_; }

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

private:
    [[noreturn]] void Fail(const char* what) const;

    std::filesystem::path path_;
    std::string errorText_;
    bool readOnly_ = false;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace kraneol
