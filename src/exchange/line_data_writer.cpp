#include "line_data_writer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>

#include "crossover/worker_threads.h"
#include "dbf/dbf.h"
#include "file_pieces.h"
#include "line_data_parser.h"
#include "replaced_text_file.h"
#include "text_line_source.h"

namespace kraneol {
namespace {

// Appends the shortest text of `value` that reads back as it.
void AppendShortest(std::string& out, double value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec == std::errc()) out.append(text, end);
}

void AppendNames(std::string& out, const std::vector<AddedColumn>& columns,
                 const AddedColumnsLayout& layout) {
    for (const AddedColumn& column : columns) {
        std::string name = column.name;
        if (layout.capitalNames)
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += layout.separator;
        out += name;
    }
}

void AppendValues(std::string& out, const std::vector<AddedColumn>& columns, std::size_t point,
                  const AddedColumnsLayout& layout) {
    for (const AddedColumn& column : columns) {
        const double value = column.valueAt(point);
        out += layout.separator;
        if (std::isfinite(value))
            AppendShortest(out, value);
        else
            out += layout.gap;
    }
}

// Lines of the input copied into one buffer, with what each is to the copy: the values of the
// rows are formatted apart from the reading of the lines, on every core.
class CopiedLines {
public:
    void Add(std::string_view text, std::string_view lineBreak, CopiedLine kind, std::size_t row) {
        lines_.push_back({text_.size(), text.size(), lineBreak.size(), kind, row});
        text_ += text;
        text_ += lineBreak;
    }

    std::size_t Bytes() const { return text_.size(); }

    // Appends the lines to `file`, the rows with the values of `columns`, and empties them.
    void WriteTo(ReplacedTextFile& file, const std::vector<AddedColumn>& columns,
                 const AddedColumnsLayout& layout) {
        const std::size_t count = lines_.size();
        const std::size_t pieces = count < kLinesOfAPiece ? 1 : WorkerThreads();
        parts_.resize(pieces);
        std::vector<std::exception_ptr> failures(pieces);
#ifdef _OPENMP
#pragma omp parallel for schedule(static, 1) if (pieces > 1)
#endif
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            try {
                Format(count * piece / pieces, count * (piece + 1) / pieces, columns, layout,
                       parts_[piece]);
            } catch (...) {
                failures[piece] = std::current_exception();
            }
        }
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
        for (std::size_t piece = 0; piece < pieces; ++piece) file.Append(parts_[piece]);
        text_.clear();
        lines_.clear();
    }

private:
    struct Line {
        std::size_t begin;
        std::size_t textSize;
        std::size_t breakSize;
        CopiedLine kind;
        std::size_t row;
    };

    // Fewer lines than this are formatted on one thread.
    static constexpr std::size_t kLinesOfAPiece = 4096;

    void Format(std::size_t from, std::size_t to, const std::vector<AddedColumn>& columns,
                const AddedColumnsLayout& layout, std::string& out) const {
        out.clear();
        for (std::size_t k = from; k < to; ++k) {
            const Line& line = lines_[k];
            out.append(text_, line.begin, line.textSize);
            if (line.kind == CopiedLine::Names) AppendNames(out, columns, layout);
            if (line.kind == CopiedLine::Row) AppendValues(out, columns, line.row, layout);
            out.append(text_, line.begin + line.textSize, line.breakSize);
        }
    }

    std::string text_;
    std::vector<Line> lines_;
    std::vector<std::string> parts_;
};

// The rest of a file must be this long at least to be copied in pieces.
constexpr std::size_t kFewestBytesInPieces = std::size_t{16} << 20;

// The rest of a file copied in pieces on every core (a quarter of a megabyte each): the rows of
// each piece counted, then the pieces formatted on every core and written in order.
class CopiedPieces {
public:
    CopiedPieces(const std::filesystem::path& input, std::size_t from, std::size_t fileSize,
                 const RestKindOf& kindOf, const RowWriter& writeRow)
        : input_(input),
          kindOf_(kindOf),
          writeRow_(writeRow),
          starts_(PieceStarts(input, from, fileSize,
                              std::max<std::size_t>(1, (fileSize - from) / kPieceBytes))) {}

    std::size_t CopyTo(ReplacedTextFile& file, std::size_t row, std::size_t points,
                       Progress& progress) const {
        const std::size_t count = starts_.size() - 1;
        // Each piece is counted as if it started outside a block passed over; one that does
        // start inside one (after a piece that ends in one) is counted again so.
        std::vector<Counted> counted(count);
        std::exception_ptr failure = ForEachPiece(
            input_, count,
            [&](std::size_t k, FileAtOffsets& in, std::vector<char>& buffer) {
                counted[k] = Count(Text(k, in, buffer), false);
            },
            [] {});
        if (failure) std::rethrow_exception(failure);
        std::vector<std::size_t> firstRows(count + 1, row);
        std::vector<char> passingOver(count, 0);  // at the start of each piece
        {
            FileAtOffsets in(input_);
            std::vector<char> buffer;
            bool passing = false;
            for (std::size_t k = 0; k < count; ++k) {
                passingOver[k] = passing;
                if (passing) counted[k] = Count(Text(k, in, buffer), true);
                passing = counted[k].endsPassingOver;
                firstRows[k + 1] = firstRows[k] + counted[k].rows;
            }
        }
        if (firstRows[count] != points) throw ChangedError(input_);

        // The calling thread writes the pieces formatted, in order, between the pieces it
        // formats itself; a few pieces a thread at a time, so that what waits to be written
        // stays a few megabytes.
        const std::size_t window = kPiecesOfAThread * WorkerThreads();
        std::vector<std::string> parts(window);
        for (std::size_t first = 0; first < count; first += window) {
            failure = ForEachPieceTakenInOrder(
                input_, std::min(window, count - first),
                [&](std::size_t j, FileAtOffsets& in, std::vector<char>& buffer) {
                    const std::size_t k = first + j;
                    Format(Text(k, in, buffer), passingOver[k] != 0, firstRows[k], parts[j]);
                },
                [&](std::size_t j) {
                    file.Append(parts[j]);
                    progress.Step(firstRows[first + j + 1], points);
                },
                [] {});
            if (failure) std::rethrow_exception(failure);
        }
        return firstRows[count];
    }

private:
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 18;
    // Pieces formatted on each thread in a window of the copy.
    static constexpr std::size_t kPiecesOfAThread = 4;

    struct Counted {
        std::size_t rows = 0;
        bool endsPassingOver = false;
    };

    std::string_view Text(std::size_t k, FileAtOffsets& in, std::vector<char>& buffer) const {
        return in.ReadWhole(starts_[k], static_cast<std::size_t>(starts_[k + 1] - starts_[k]),
                            buffer);
    }

    bool IsRow(std::string_view line, bool& passingOver) const {
        const std::string_view trimmed = TrimBlanks(line);
        return !trimmed.empty() && kindOf_(trimmed, passingOver) == CopiedLine::Row;
    }

    Counted Count(std::string_view text, bool passingOver) const {
        Counted counted;
        ForEachLine(text, [&](std::string_view line, std::string_view) {
            if (IsRow(line, passingOver)) ++counted.rows;
        });
        counted.endsPassingOver = passingOver;
        return counted;
    }

    void Format(std::string_view text, bool passingOver, std::size_t row, std::string& out) const {
        out.clear();
        ForEachLine(text, [&](std::string_view line, std::string_view lineBreak) {
            if (IsRow(line, passingOver))
                writeRow_(out, line, row++);
            else
                out += line;
            out += lineBreak;
        });
    }

    std::filesystem::path input_;
    const RestKindOf& kindOf_;
    const RowWriter& writeRow_;
    std::vector<std::uint64_t> starts_;
};

// The layout of `input`, from its first line that is not blank; none when there is no such line
// or no layout takes it.
const LineDataFormat* FormatOfFile(const std::filesystem::path& input) {
    if (const LineDataFormat* format = FormatOfFileName(input)) return format;
    TextLineSource lines(input);
    std::string_view text;
    while (lines.Next(text)) {
        const std::string_view trimmed = TrimBlanks(WithoutByteOrderMark(text, lines.LineNumber()));
        if (!trimmed.empty()) return RecognisedFormat(trimmed);
    }
    return nullptr;
}

}  // namespace

bool CopiesRestInPieces(std::size_t from, std::size_t fileSize) {
    return WorkerThreads() > 1 && from <= fileSize && fileSize - from >= kFewestBytesInPieces;
}

std::size_t CopyRestInPieces(const std::filesystem::path& input, std::size_t from,
                             std::size_t fileSize, const RestKindOf& kindOf,
                             const RowWriter& writeRow, std::size_t row, std::size_t points,
                             ReplacedTextFile& file, Progress& progress) {
    return CopiedPieces(input, from, fileSize, kindOf, writeRow)
        .CopyTo(file, row, points, progress);
}

Error ChangedError(const std::filesystem::path& input) {
    return Error(PathText(input.filename()) +
                 " changed since its crossings were found: find them again");
}

std::string ShortestNumberText(double value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

void CopyWithColumns(
    const std::filesystem::path& input, std::size_t points, const std::vector<AddedColumn>& columns,
    const std::filesystem::path& output, const AddedColumnsLayout& layout,
    const std::function<CopiedLine(std::size_t number, std::string_view trimmed)>& kindOf,
    const RestKindOf& restKindOf, Progress& progress, ReplacedTextFile* pairedWith) {
    // Lines are copied in batches of this many bytes or a little more.
    constexpr std::size_t kBatchBytes = std::size_t{2} << 20;
    ReplacedTextFile file(output);
    TextLineSource lines(input);
    CopiedLines batch;
    std::string_view text;
    std::string_view lineBreak;
    std::size_t row = 0;
    while (lines.Next(text, lineBreak)) {
        const std::string_view trimmed = TrimBlanks(WithoutByteOrderMark(text, lines.LineNumber()));
        CopiedLine kind = CopiedLine::Other;
        if (!trimmed.empty()) kind = kindOf(lines.LineNumber(), trimmed);
        if (kind == CopiedLine::Row) {
            if (row >= points) throw ChangedError(input);
            progress.Step(row, points);
        }
        batch.Add(text, lineBreak, kind, row);
        if (kind == CopiedLine::Row) ++row;
        if (batch.Bytes() >= kBatchBytes) batch.WriteTo(file, columns, layout);
        // After the first row, the rest of a large file in pieces on every core.
        if (kind == CopiedLine::Row && restKindOf &&
            CopiesRestInPieces(lines.Offset(), lines.FileSize())) {
            batch.WriteTo(file, columns, layout);
            const RowWriter writeRow = [&](std::string& out, std::string_view line,
                                           std::size_t at) {
                out += line;
                AppendValues(out, columns, at, layout);
            };
            row = CopyRestInPieces(input, lines.Offset(), lines.FileSize(), restKindOf, writeRow,
                                   row, points, file, progress);
            break;
        }
    }
    batch.WriteTo(file, columns, layout);
    if (row != points) throw ChangedError(input);
    if (pairedWith != nullptr)
        ReplacedTextFile::CommitTogether(file, *pairedWith);
    else
        file.Commit();
}

void WriteLineDataWithColumns(const std::filesystem::path& input, const LineDataOptions& options,
                              std::size_t points, const std::vector<AddedColumn>& columns,
                              const std::filesystem::path& output, Progress& progress,
                              ReplacedTextFile* pairedWith) {
    const LineDataFormat* format = FormatOfFile(input);
    if (format == nullptr) throw ChangedError(input);
    format->WriteWithColumns(input, options, points, columns, output, progress, pairedWith);
}

void WriteLineDataWithColumns(const std::filesystem::path& input, const LineDataOptions& options,
                              const LineData& data, const std::vector<AddedColumn>& columns,
                              const std::filesystem::path& output, Progress& progress,
                              ReplacedTextFile* pairedWith) {
    if (data.repeats.empty()) {
        WriteLineDataWithColumns(input, options, data.points.size(), columns, output, progress,
                                 pairedWith);
        return;
    }
    std::vector<AddedColumn> ofRows;
    for (const AddedColumn& column : columns) {
        ofRows.push_back({column.name, [&data, &column](std::size_t row) {
                              return column.valueAt(PointOfRow(data, row));
                          }});
    }
    WriteLineDataWithColumns(input, options, RowsOf(data), ofRows, output, progress, pairedWith);
}

std::vector<std::filesystem::path> LineDataFilesRead(const std::filesystem::path& input) {
    if (const LineDataFormat* format = FormatOfFileName(input)) return format->FilesRead(input);
    return {input};
}

std::vector<std::filesystem::path> LineDataFilesWritten(const std::filesystem::path& input,
                                                        const std::filesystem::path& output) {
    try {
        if (const LineDataFormat* format = FormatOfFile(input)) return format->FilesMade(output);
    } catch (const Error&) {
        // An input that cannot be read now is told by the writer itself.
    }
    return {output};
}

bool WritingReplaces(const std::filesystem::path& output, const std::filesystem::path& input) {
    for (const LineDataFormat* format : LineDataFormats()) {
        for (const std::filesystem::path& made : format->FilesMade(output)) {
            std::error_code ec;
            if (std::filesystem::equivalent(made, input, ec) && !ec) return true;
        }
    }
    return false;
}

}  // namespace kraneol
