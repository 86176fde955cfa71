#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace kraneol {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenedFile = std::unique_ptr<std::FILE, FileCloser>;

// `path` opened to read its bytes. Fails with "Cannot open file <full name>", for a folder too.
OpenedFile OpenToRead(const std::filesystem::path& path);

// The lines of a text file, read in blocks so that a file of any size costs one block of memory.
// A line ends at LF, CR LF or a lone CR; the break is not part of the line.
class TextLineSource {
public:
    // Fails with "Cannot open file <full name>".
    explicit TextLineSource(const std::filesystem::path& path);

    // The next line, valid until the following call; false at the end of the file. A read
    // failure raises "Cannot read file <full name>".
    bool Next(std::string_view& line);
    // The same, with the break that ended the line (empty at the end of a file without one).
    bool Next(std::string_view& line, std::string_view& lineBreak);
    // The 1-based number of the line Next returned last.
    std::size_t LineNumber() const { return lineNumber_; }
    // The size of the file in bytes, or 0 when it cannot be told.
    std::size_t FileSize() const { return fileSize_; }
    // The bytes read from the file so far (a block ahead of the lines returned, at most).
    std::size_t BytesRead() const { return bytesRead_; }
    // Where in the file the line after the one Next returned last starts.
    std::size_t Offset() const { return bytesRead_ - (end_ - begin_); }

private:
    bool Refill();

    std::filesystem::path path_;
    OpenedFile file_;
    std::vector<char> buffer_;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t feed_ = kNone;  // the next LF at or after begin_, when known
    std::size_t searched_ = 0;  // no LF lies before this, from begin_ on
    bool atEnd_ = false;
    std::size_t lineNumber_ = 0;
    std::size_t fileSize_ = 0;
    std::size_t bytesRead_ = 0;
};

}  // namespace kraneol
