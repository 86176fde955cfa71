#include "text_line_source.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "data/full_file_name.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 22;

}  // namespace

OpenedFile OpenToRead(const std::filesystem::path& path) {
    OpenedFile file;
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
#ifdef _WIN32
        file.reset(_wfopen(path.c_str(), L"rb"));
#else
        file.reset(std::fopen(path.c_str(), "rb"));
#endif
    }
    if (!file) throw Error("Cannot open file " + FullFileName(path));
    return file;
}

TextLineSource::TextLineSource(const std::filesystem::path& path)
    : path_(path), file_(OpenToRead(path)) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec) fileSize_ = static_cast<std::size_t>(size);
    // A small file takes a buffer of its size (and one byte to see its end), not a whole block.
    buffer_.resize(ec ? kBlock
                      : static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, kBlock)));
}

bool TextLineSource::Refill() {
    if (atEnd_) return false;
    // Keep the unfinished line, at the front of the buffer; a line longer than the buffer
    // doubles it.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // Refilled only when no LF is left: the search goes on with the new bytes.
    feed_ = kNone;
    searched_ = end_;
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const std::size_t got =
        std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_.get());
    if (got < buffer_.size() - end_) {
        if (std::ferror(file_.get())) throw Error("Cannot read file " + FullFileName(path_));
        atEnd_ = true;
    }
    end_ += got;
    bytesRead_ += got;
    return got > 0;
}

bool TextLineSource::Next(std::string_view& line) {
    std::string_view lineBreak;
    return Next(line, lineBreak);
}

bool TextLineSource::Next(std::string_view& line, std::string_view& lineBreak) {
    for (;;) {
        const char* data = buffer_.data();
        // The next LF is looked for once, from where the last search stopped, so that a file of
        // lone CRs costs no search of its whole rest for every line.
        if (feed_ == kNone || feed_ < begin_) {
            const std::size_t from = std::max(begin_, searched_);
            const void* feed = std::memchr(data + from, '\n', end_ - from);
            feed_ = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) : kNone;
            searched_ = feed ? feed_ : end_;
        }
        const std::size_t limit = feed_ == kNone ? end_ : feed_;
        std::size_t stop = 0;
        std::size_t next = 0;
        // A CR ends the line where it stands: CR LF, or a lone CR of an old Mac file.
        if (const void* cr = std::memchr(data + begin_, '\r', limit - begin_)) {
            stop = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
            if (stop + 1 == end_ && !atEnd_) {
                Refill();  // the LF that may follow is in the next block
                continue;
            }
            next = stop + 1;
            if (next < end_ && data[next] == '\n') ++next;
        } else if (feed_ != kNone) {
            stop = feed_;
            next = stop + 1;
        } else if (!atEnd_) {
            Refill();
            continue;
        } else {
            if (begin_ == end_) return false;
            stop = next = end_;
        }
        line = std::string_view(data + begin_, stop - begin_);
        lineBreak = std::string_view(data + stop, next - stop);
        begin_ = next;
        ++lineNumber_;
        return true;
    }
}

}  // namespace kraneol
