#include "line_data_writer.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "dbf/dbf.h"
#include "line_data_parser.h"
#include "replaced_text_file.h"
#include "text_line_source.h"

namespace kraneol {
namespace {

// Appends the shortest text of `value` that reads back as it.
void AppendShortest(ReplacedTextFile& file, double value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec == std::errc())
        file.Append(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void AppendNames(ReplacedTextFile& file, const std::vector<AddedColumn>& columns,
                 const AddedColumnsLayout& layout) {
    for (const AddedColumn& column : columns) {
        std::string name = column.name;
        if (layout.capitalNames)
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        file.Append(std::string_view(&layout.separator, 1));
        file.Append(name);
    }
}

void AppendValues(ReplacedTextFile& file, const std::vector<AddedColumn>& columns,
                  std::size_t point, const AddedColumnsLayout& layout) {
    for (const AddedColumn& column : columns) {
        const double value = column.valueAt(point);
        file.Append(std::string_view(&layout.separator, 1));
        if (std::isfinite(value))
            AppendShortest(file, value);
        else
            file.Append(layout.gap);
    }
}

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
    Progress& progress, ReplacedTextFile* pairedWith) {
    ReplacedTextFile file(output);
    TextLineSource lines(input);
    std::string_view text;
    std::string_view lineBreak;
    std::size_t row = 0;
    while (lines.Next(text, lineBreak)) {
        file.Append(text);
        const std::string_view trimmed = TrimBlanks(WithoutByteOrderMark(text, lines.LineNumber()));
        if (!trimmed.empty()) {
            const CopiedLine kind = kindOf(lines.LineNumber(), trimmed);
            if (kind == CopiedLine::Names) AppendNames(file, columns, layout);
            if (kind == CopiedLine::Row) {
                if (row >= points) throw ChangedError(input);
                progress.Step(row, points);
                AppendValues(file, columns, row++, layout);
            }
        }
        file.Append(lineBreak);
    }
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
