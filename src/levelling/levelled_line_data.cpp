/*
 * Copies a line data file and adds a value to each row. A first pass finds out whether the file is
 * CSV and which comment names the columns; the second opens the input again, copies each line as
 * it stands, puts the extra column before the line break and takes the values one by one in row
 * order. Both passes read through LinesWithBreaks, so their line numbers agree. The old output is
 * not replaced until the count of rows has been checked against the count of values.
 */
#include "levelled_line_data.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dbf/dbf.h"
#include "data/full_file_name.h"
#include "exchange/line_data_parser.h"
#include "replaced_text_file.h"

namespace kraneol {
namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// The lines of a file with their breaks (LF, CR LF or a lone CR, as TextLineSource splits them),
// read in blocks.
class LinesWithBreaks {
public:
    explicit LinesWithBreaks(const std::filesystem::path& path)
        : path_(path), file_(OpenFile(path)) {}

    // The next line without its break, and the break; false at the end.
    bool Next(std::string_view& text, std::string_view& lineBreak) {
        for (;;) {
            const std::size_t at = FindBreak();
            // A CR as the last byte read may be the first half of CR LF, so more is read before
            // the break is judged; otherwise the LF would come out as an empty line of its own.
            const bool need = at == std::string::npos || (buffer_[at] == '\r' && at + 1 == buffer_.size());
            if (need && !atEnd_) {
                Refill();
                continue;
            }
            // A last line without a break is still returned, with an empty break; the end is
            // reported only when nothing is left.
            if (begin_ == buffer_.size()) return false;
            const std::size_t end = at == std::string::npos ? buffer_.size() : at;
            std::size_t breakSize = 0;
            if (at != std::string::npos)
                breakSize = buffer_[at] == '\r' && at + 1 < buffer_.size() && buffer_[at + 1] == '\n' ? 2 : 1;
            // Both views point into buffer_, so they hold only until the next call, which may
            // refill it.
            text = std::string_view(buffer_).substr(begin_, end - begin_);
            lineBreak = std::string_view(buffer_).substr(end, breakSize);
            begin_ = end + breakSize;
            return true;
        }
    }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    static std::FILE* OpenFile(const std::filesystem::path& path) {
#ifdef _WIN32
        std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
        std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
        if (file == nullptr) throw Error("Cannot open file " + FullFileName(path));
        return file;
    }

    // The first LF or CR from begin_, or npos.
    std::size_t FindBreak() const {
        const char* start = buffer_.data() + begin_;
        const std::size_t size = buffer_.size() - begin_;
        // The CR is searched for only before the LF found, so a file without CRs does not have its
        // whole buffer scanned again for every line.
        const void* feed = std::memchr(start, '\n', size);
        const std::size_t within = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) : size;
        const void* ret = std::memchr(start, '\r', within);
        if (ret != nullptr) return begin_ + static_cast<std::size_t>(static_cast<const char*>(ret) - start);
        return feed ? begin_ + within : std::string::npos;
    }

    void Refill() {
        // The bytes already handed out go, the start of an unfinished line stays; a line longer
        // than a block makes the buffer grow block by block.
        buffer_.erase(0, begin_);
        begin_ = 0;
        const std::size_t had = buffer_.size();
        buffer_.resize(had + kReadBlock);
        const std::size_t got = std::fread(buffer_.data() + had, 1, kReadBlock, file_.get());
        buffer_.resize(had + got);
        // fread gives less than asked only at the end or on an error, and ferror tells the two
        // apart.
        if (got < kReadBlock) {
            if (std::ferror(file_.get())) throw Error("Cannot read file " + FullFileName(path_));
            atEnd_ = true;
        }
    }

    std::filesystem::path path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string buffer_;
    std::size_t begin_ = 0;
    bool atEnd_ = false;
};

// Whether a trimmed line starts a "Line" or "Tie" block: its first word is one of them.
bool IsBlock(std::string_view trimmed) {
    const std::string_view first = trimmed.substr(0, trimmed.find_first_of(" \t"));
    return SameColumnName(first, "line") || SameColumnName(first, "tie");
}

// Appends the shortest text of `value` that reads back as it.
void AppendShortest(ReplacedTextFile& file, double value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec == std::errc()) file.Append(std::string_view(text, static_cast<std::size_t>(end - text)));
}

}  // namespace

std::string ShortestNumberText(double value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

void WriteLevelledLineData(const std::filesystem::path& input, const LineDataOptions& options,
                           const std::vector<double>& levelled, const std::filesystem::path& output,
                           Progress& progress, ReplacedTextFile* pairedWith) {
    const auto changed = [&input] {
        return Error(PathText(input.filename()) +
                     " changed since its crossings were found: find them again");
    };
    // Two passes: the first finds the comment that names the XYZ columns (the last before the
    // first row, as the reader takes it), the second writes.
    std::size_t namingLine = 0;
    bool csv = false;
    {
        LinesWithBreaks lines(input);
        std::string_view text;
        std::string_view lineBreak;
        std::size_t number = 0;
        bool first = true;
        while (lines.Next(text, lineBreak)) {
            ++number;
            const std::string_view trimmed = TrimBlanks(text);
            if (trimmed.empty()) continue;
            if (first) {
                csv = StartsCsv(trimmed);
                first = false;
                // The first line that is not blank settles CSV; no naming comment is looked for
                // there, so namingLine stays 0, which no line has as its number.
                if (csv) break;
            }
            if (trimmed.front() == '/') {
                if (XyzColumnsNamed(trimmed.substr(1), options)) namingLine = number;
                continue;
            }
            // Block lines may stand before the naming comment, so only the first row ends the
            // search.
            if (!IsBlock(trimmed)) break;
        }
    }

    ReplacedTextFile file(output);
    LinesWithBreaks lines(input);
    std::string_view text;
    std::string_view lineBreak;
    std::size_t number = 0;
    std::size_t row = 0;
    bool headerSeen = false;
    while (lines.Next(text, lineBreak)) {
        ++number;
        // The text goes out untrimmed and the break comes last, so "10 20 300" CR LF with the
        // value 1.5 becomes "10 20 300 1.5" CR LF.
        file.Append(text);
        const std::string_view trimmed = TrimBlanks(text);
        if (!trimmed.empty()) {
            bool isRow = false;
            if (csv) {
                if (!headerSeen)
                    file.Append(",levelled");
                else
                    isRow = true;
                headerSeen = true;
            } else if (trimmed.front() == '/') {
                if (number == namingLine) file.Append(" LEVELLED");
            } else {
                isRow = !IsBlock(trimmed);
            }
            if (isRow) {
                // More rows than values; the check must come before levelled[row] is read. Too few
                // rows show only after the loop, and both cases throw before any commit.
                if (row >= levelled.size()) throw changed();
                progress.Step(row, levelled.size());
                const double value = levelled[row++];
                file.Append(csv ? "," : " ");
                if (std::isfinite(value))
                    AppendShortest(file, value);
                else if (!csv)
                    file.Append("*");
            }
        }
        file.Append(lineBreak);
    }
    if (row != levelled.size()) throw changed();
    if (pairedWith != nullptr)
        ReplacedTextFile::CommitTogether(file, *pairedWith);
    else
        file.Commit();
}

}  // namespace kraneol
