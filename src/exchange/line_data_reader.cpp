#include "line_data_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>

#include "crossover/worker_threads.h"
#include "dbf/dbf.h"
#include "line_data_builder.h"
#include "line_data_format.h"
#include "line_data_parser.h"
#include "line_data_pieces.h"
#include "line_data_projection.h"
#include "text_line_source.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kraneol {
namespace {

constexpr std::array<const char*, 9> kRoles = {"line",    "x",    "y",    "time", "field",
                                               "control", "date", "year", "day"};

void CheckOptions(const LineDataOptions& options) {
    for (const auto& [role, column] : options.columns) {
        // A structured binding is captured through a reference of its own (Clang 14).
        const std::string& given = role;
        if (std::none_of(kRoles.begin(), kRoles.end(),
                         [&given](const char* known) { return given == known; })) {
            throw Error("Unknown column '" + role +
                        "': the columns are line, x, y, time, field, control, date, year and day");
        }
        if (column.empty()) throw Error("No column given for " + role);
    }
}

// No row can be shorter than this many bytes ("1 2 3 4" and its break), so the points of a file
// never outnumber its size divided by it.
constexpr std::size_t kShortestRow = 8;

// Lines read between two progress steps: a few milliseconds of reading.
constexpr std::size_t kLinesPerStep = 1024;

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The size of the computer's memory in bytes, or 0 when it cannot be told.
std::uint64_t PhysicalMemory() {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
               : 0;
#endif
}

// Reads the lines of `source`; from the first row on, when `pieces` is given, the rest of a
// large file in pieces on every core. None when a piece ended in a fault: the file is then to be
// read again without pieces, which names the fault.
std::optional<LineData> ReadLines(TextLineSource& source, const std::filesystem::path& path,
                                  const LineDataFormat* namedFormat, const LineDataOptions& options,
                                  std::uint64_t memory, const ReadingInPieces* pieces,
                                  Progress& progress, LineDataDescription& description) {
    const std::filesystem::path rowsFile = namedFormat ? namedFormat->RowsFile(path) : path;
    const std::string name = PathText(rowsFile.filename());
    std::size_t expectedPoints = source.FileSize() / kShortestRow + 1;
    if (memory != 0)
        expectedPoints = std::min<std::uint64_t>(expectedPoints, memory / sizeof(LinePoint));
    LineDataBuilder builder(name, options, expectedPoints);
    std::unique_ptr<LineDataParser> parser;
    if (namedFormat) {
        parser = namedFormat->MakeParser(builder, options, path);
        description.format = namedFormat->Name();
    }
    const bool inPieces = pieces != nullptr && (WorkerThreads() > 1 || pieces->onOneThread) &&
                          source.FileSize() >= pieces->fewestBytes;
    std::string_view line;
    progress.Step(0, source.FileSize());
    while (source.Next(line)) {
        if (source.LineNumber() % kLinesPerStep == 0)
            progress.Step(source.BytesRead(), source.FileSize());
        builder.SetLineNumber(source.LineNumber());
        if (!parser) {
            line = WithoutByteOrderMark(line, source.LineNumber());
            const std::string_view first = TrimBlanks(line);
            if (first.empty()) continue;
            const LineDataFormat* format = RecognisedFormat(first);
            if (format == nullptr)
                builder.Fail("'" + QuotedExcerpt(first) + "' starts no layout of line data");
            parser = format->MakeParser(builder, options, path);
            description.format = format->Name();
        }
        const std::size_t before = builder.Points();
        parser->Line(line);
        // After the first row, once the layout can read its rows apart.
        if (inPieces && builder.Points() > before && builder.ReadyForPieces() &&
            source.Offset() + pieces->fewestBytes <= source.FileSize() &&
            parser->PieceCopy(builder) != nullptr) {
            description.pieces = ReadRestInPieces(rowsFile, source.Offset(), source.FileSize(),
                                                  *parser, builder, *pieces, progress);
            if (description.pieces == 0) return std::nullopt;
            break;
        }
    }
    description.columns = builder.Columns();
    description.skippedBlocks = builder.SkippedBlocks();
    return builder.Finish();
}

}  // namespace

XyzBlock XyzBlockOf(std::string_view trimmed) {
    // A row starts with a number, and these keywords with a letter: most rows are told at once.
    if (trimmed.empty() || (trimmed.front() >= '0' && trimmed.front() <= '9') ||
        trimmed.front() == '-')
        return XyzBlock::None;
    const std::string_view first = trimmed.substr(0, trimmed.find_first_of(" \t"));
    static constexpr std::pair<std::string_view, XyzBlock> kKeywords[] = {
        {"line", XyzBlock::Survey},    {"tie", XyzBlock::Control},  {"trend", XyzBlock::Control},
        {"test", XyzBlock::Skipped},   {"base", XyzBlock::Skipped}, {"random", XyzBlock::Skipped},
        {"special", XyzBlock::Skipped}};
    for (const auto& [word, block] : kKeywords)
        if (SameColumnName(first, word)) return block;
    return XyzBlock::None;
}

std::string_view WithoutByteOrderMark(std::string_view line, std::size_t lineNumber) {
    // A byte order mark at the start of UTF-8 text is not part of the first line.
    if (lineNumber == 1 && line.starts_with(kUtf8ByteOrderMark))
        line.remove_prefix(kUtf8ByteOrderMark.size());
    return line;
}

DateChannels FindDateChannels(const std::vector<std::string_view>& names,
                              const LineDataOptions& options) {
    DateChannels found;
    const auto find = [&](const char* role, std::initializer_list<std::string_view> usual,
                          std::optional<std::size_t>& channel) {
        const std::string given = ColumnOption(options, role);
        if (const auto position = ColumnPosition(given)) {
            if (*position <= names.size()) channel = *position - 1;
        } else {
            std::vector<std::string_view> wanted(usual);
            if (!given.empty()) wanted = {given};
            for (const std::string_view name : wanted)
                for (std::size_t k = 0; k < names.size() && !channel; ++k)
                    if (SameColumnName(names[k], name)) channel = k;
        }
        if (!given.empty() && !channel && found.missing.empty()) found.missing = given;
    };
    find("date", {"date"}, found.date);
    find("year", {"year"}, found.year);
    find("day", {"doy", "dayofyear", "day_of_year", "jday"}, found.day);
    if (found.date) {
        found.year.reset();
        found.day.reset();
        found.columns = std::string(names[*found.date]);
    } else if (found.year && found.day) {
        found.columns = std::string(names[*found.year]) + ", " + std::string(names[*found.day]);
    } else if (found.missing.empty() &&
               (!ColumnOption(options, "year").empty() || !ColumnOption(options, "day").empty())) {
        found.missing = found.year ? "day" : "year";
    }
    return found;
}

void SetRowDay(LineDataBuilder& builder, const DateChannels& channels,
               const std::vector<std::string_view>& values) {
    if (channels.date)
        builder.SetDate(values[*channels.date], channels.columns);
    else if (channels.year && channels.day)
        builder.SetYearAndDay(values[*channels.year], values[*channels.day], channels.columns);
}

std::string ColumnOption(const LineDataOptions& options, std::string_view role) {
    for (auto it = options.columns.rbegin(); it != options.columns.rend(); ++it)
        if (it->first == role) return it->second;
    return {};
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void SplitColumns(std::string_view text, char separator, std::vector<std::string_view>& columns,
                  std::size_t most) {
    columns.clear();
    if (most == 0) return;
    if (separator != 0) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t stop = text.find(separator, start);
            columns.push_back(TrimBlanks(text.substr(start, stop - start)));
            if (stop == std::string_view::npos || columns.size() == most) return;
            start = stop + 1;
        }
    }
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        while (p != end && (*p == ' ' || *p == '\t')) ++p;
        if (p == end) return;
        const char* word = p;
        while (p != end && *p != ' ' && *p != '\t') ++p;
        columns.emplace_back(word, static_cast<std::size_t>(p - word));
        if (columns.size() == most) return;
    }
}

LineData ReadLineData(const std::filesystem::path& path, const LineDataOptions& options,
                      Progress& progress) {
    LineDataDescription description;
    return ReadLineData(path, options, progress, description);
}

LineData ReadLineData(const std::filesystem::path& path, const LineDataOptions& options,
                      Progress& progress, LineDataDescription& description) {
    return ReadLineData(path, options, progress, description, ReadingInPieces{});
}

LineData ReadLineData(const std::filesystem::path& path, const LineDataOptions& options,
                      Progress& progress, LineDataDescription& description,
                      const ReadingInPieces& pieces) {
    CheckOptions(options);
    // A layout known by the file's name reads its rows from the file it names.
    const LineDataFormat* namedFormat = FormatOfFileName(path);
    const std::filesystem::path rowsFile = namedFormat ? namedFormat->RowsFile(path) : path;
    TextLineSource source(rowsFile);
    const std::string name = PathText(path.filename());
    // Its points take about as much memory as the file's text, or more: a file larger than the
    // memory is refused before it is read.
    const std::uint64_t memory = PhysicalMemory();
    if (memory != 0 && source.FileSize() > memory) {
        throw Error(name + ": the file (" + std::to_string(source.FileSize()) +
                    " bytes) is larger than the memory of this computer (" +
                    std::to_string(memory) + " bytes)");
    }
    try {
        std::optional<LineData> read =
            ReadLines(source, path, namedFormat, options, memory, &pieces, progress, description);
        if (!read) {
            TextLineSource again(rowsFile);
            read = ReadLines(again, path, namedFormat, options, memory, nullptr, progress,
                             description);
        }
        LineData data = std::move(*read);
        ProjectLineData(data, options, name);
        // Steps are measured in the plane the crossings are found in.
        if (std::isfinite(options.jumpFactor)) BreakTracksAtJumps(data, options.jumpFactor);
        return data;
    } catch (const std::bad_alloc&) {
        throw Error(name + ": not enough memory to read the line data");
    }
}

}  // namespace kraneol
