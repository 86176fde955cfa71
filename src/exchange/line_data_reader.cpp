#include "line_data_reader.h"

#include <algorithm>

#include "dbf/dbf.h"
#include "line_data_builder.h"
#include "line_data_parser.h"
#include "text_line_source.h"

namespace kraneol {
namespace {

constexpr std::array<const char*, 6> kRoles = {"line", "x", "y", "time", "field", "control"};

void CheckOptions(const LineDataOptions& options) {
    for (const auto& [role, column] : options.columns) {
        if (std::none_of(kRoles.begin(), kRoles.end(),
                         [&](const char* known) { return role == known; })) {
            throw Error("Unknown column '" + role +
                        "': the columns are line, x, y, time, field and control");
        }
        if (column.empty()) throw Error("No column given for " + role);
    }
}

// No row can be shorter than this many bytes ("1 2 3 4" and its break), so the points of a file
// never outnumber its size divided by it.
constexpr std::size_t kShortestRow = 8;

// Lines read between two progress steps: a few milliseconds of reading.
constexpr std::size_t kLinesPerStep = 1024;

}  // namespace

bool StartsCsv(std::string_view first) {
    if (first.front() == '/') return false;
    std::vector<std::string_view> words;
    SplitColumns(first, 0, words);
    const bool block = SameColumnName(words[0], "line") || SameColumnName(words[0], "tie");
    return !block && first.find(',') != std::string_view::npos;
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

void SplitColumns(std::string_view text, char separator, std::vector<std::string_view>& columns) {
    columns.clear();
    if (separator != 0) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t stop = text.find(separator, start);
            columns.push_back(TrimBlanks(text.substr(start, stop - start)));
            if (stop == std::string_view::npos) return;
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
    }
}

LineData ReadLineData(const std::filesystem::path& path, const LineDataOptions& options,
                      Progress& progress) {
    CheckOptions(options);
    TextLineSource source(path);
    LineDataBuilder builder(PathText(path.filename()), options,
                            source.FileSize() / kShortestRow + 1);
    std::unique_ptr<LineDataParser> parser;
    std::string_view line;
    progress.Step(0, source.FileSize());
    while (source.Next(line)) {
        if (source.LineNumber() % kLinesPerStep == 0)
            progress.Step(source.BytesRead(), source.FileSize());
        builder.SetLineNumber(source.LineNumber());
        if (!parser) {
            const std::string_view first = TrimBlanks(line);
            if (first.empty()) continue;
            parser = StartsCsv(first) ? MakeCsvParser(builder, options)
                                      : MakeXyzParser(builder, options);
        }
        parser->Line(line);
    }
    return builder.Finish();
}

}  // namespace kraneol
