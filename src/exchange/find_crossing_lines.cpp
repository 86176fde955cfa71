#include "find_crossing_lines.h"

#include <algorithm>
#include <new>
#include <utility>

#include "crossing_line_text.h"
#include "crossover/worker_threads.h"
#include "dbf/dbf.h"
#include "line_data_writer.h"
#include "open_crossing_lines.h"

namespace kraneol {

namespace {

void CheckMapSheet(const std::string& sheet) {
    if (sheet.find(' ') != std::string::npos)
        throw Error("A map sheet holds no blank: '" + QuotedExcerpt(sheet) + "'");
    // A line break would split the crossing line; other control characters would reach the
    // table and its readers unseen.
    if (std::any_of(sheet.begin(), sheet.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        throw Error("A map sheet holds no line break, tab or other control character");
}

// Appends the crossing lines of crossings[first, end) to `text`, each ended with CR LF; raises
// "Text exceeds memo capacity" as soon as they outgrow the report area.
void AppendCrossingLines(const std::string& sheet, const std::vector<Crossing>& crossings,
                         std::size_t first, std::size_t end, bool timed, NumberFormat format,
                         std::string& text, bool checked) {
    for (std::size_t i = first; i < end; ++i) {
        text += CrossingLineText(sheet, crossings[i], format, timed);
        text += "\r\n";
        if (checked && text.size() > kReportCapacity) throw Error("Text exceeds memo capacity");
    }
}

// The crossing lines of `crossings`, each ended with CR LF; raises "Text exceeds memo capacity"
// when they outgrow the report area. Blocks of crossings are formatted on every core, then
// appended in order; a block that fails on a thread is formatted again on this one, so that the
// failure is the one the lines in order meet first.
std::string CrossingLinesText(const std::string& sheet, const std::vector<Crossing>& crossings,
                              bool timed, NumberFormat format, Progress& progress) {
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    constexpr std::size_t kFewestOfAThread = 4096;
    std::vector<std::string> parts(WorkerThreads());
    std::string text;
    for (std::size_t first = 0; first < crossings.size(); first += kBlock) {
        progress.Step(first, crossings.size());
        const std::size_t end = std::min(crossings.size(), first + kBlock);
        const std::size_t threads = std::min(parts.size(), (end - first) / kFewestOfAThread + 1);
        bool failed = false;
#ifdef _OPENMP
#pragma omp parallel for schedule(static, 1) reduction(|| : failed) if (threads > 1)
#endif
        for (std::ptrdiff_t t = 0; t < static_cast<std::ptrdiff_t>(threads); ++t) {
            const auto part = static_cast<std::size_t>(t);
            parts[part].clear();
            try {
                AppendCrossingLines(sheet, crossings, first + (end - first) * part / threads,
                                    first + (end - first) * (part + 1) / threads, timed, format,
                                    parts[part], false);
            } catch (...) {
                failed = true;  // no exception leaves a parallel loop
            }
        }
        if (failed) {
            AppendCrossingLines(sheet, crossings, first, end, timed, format, text, true);
            progress.Step(end - 1, crossings.size());
            continue;
        }
        for (std::size_t part = 0; part < threads; ++part) {
            text += parts[part];
            if (text.size() > kReportCapacity) throw Error("Text exceeds memo capacity");
        }
        // The block's last line, as a line at a time would tell it.
        progress.Step(end - 1, crossings.size());
    }
    return text;
}

// What the reading left out or broke, which the crossings depend on.
void TellRepeatsAndBreaks(const std::string& name, const LineData& data,
                          const LineDataOptions& options, Notifier& notifier) {
    std::size_t repeated = 0;
    for (const RepeatedRows& range : data.repeats) repeated += range.count;
    if (repeated > 0) {
        std::string message = name + ": " + std::to_string(repeated) +
                              " rows repeat rows before them and are read once";
        if (data.repeatedBlocks > 0)
            message += " (" + std::to_string(data.repeatedBlocks) +
                       " repeated blocks, the first in line " +
                       LineName(data.names, data.firstRepeatedLine) + ")";
        notifier.Message(message);
    }
    if (data.breaks > 0) {
        notifier.Message(name + ": " + std::to_string(data.breaks) +
                         " tracks broken where a step is longer than " +
                         ShortestNumberText(options.jumpFactor) +
                         " times the median step of its line (--max-segment decides instead)");
    }
}

}  // namespace

void FindCrossingLines(const std::filesystem::path& file, const CrossingLinesOptions& options,
                       ReportLines& report, Notifier& notifier,
                       std::shared_ptr<const LineSurvey>* kept, Progress& progress) {
    const std::string sheet = options.sheet ? *options.sheet : DefaultMapSheet(file);
    CheckMapSheet(sheet);
    PassProgress reading(progress, 0, 1, 3);
    LineDataDescription description;
    LineData data = ReadLineData(file, options.lineData, reading, description);
    const std::string name = PathText(file.filename());
    if (description.skippedBlocks != 0) {
        notifier.Message(name + ": " + std::to_string(description.skippedBlocks) +
                         " blocks Test, Base, Random or Special hold no line of the survey and "
                         "were passed over");
    }
    const auto hasLine = [&](bool control) {
        return std::any_of(data.lines.begin(), data.lines.end(),
                           [control](const SurveyLine& line) { return line.control == control; });
    };
    if (!hasLine(true)) throw Error(name + ": no control line (no \"Tie\" block, none listed)");
    if (!hasLine(false)) throw Error(name + ": no survey line, only control lines");

    TellRepeatsAndBreaks(name, data, options.lineData, notifier);
    PassProgress searching(progress, 1, 1, 3);
    CrossingSearch search;
    try {
        search = FindCrossings(
            data, options.crossing,
            [&searching](std::size_t done, std::size_t total) { searching.Step(done, total); });
    } catch (const std::bad_alloc&) {
        throw Error(name + ": not enough memory for the crossing search");
    }
    const auto tellOverlaps = [&] {
        if (search.collinearOverlaps == 0) return;
        notifier.Message(name + ": " + std::to_string(search.collinearOverlaps) +
                         " collinear overlaps of a control line and a survey line give no "
                         "crossing");
    };
    // No crossing at all comes from a wrong file or wrong columns far more often than from a
    // survey; an empty report would empty the crossings table at the next "Записать в БД".
    if (search.crossings.empty()) {
        tellOverlaps();
        throw Error(name +
                    ": no control line crosses a survey line (are the columns of x and y the "
                    "right ones?)");
    }
    PassProgress writing(progress, 2, 1, 3);
    report.SetText(
        CrossingLinesText(sheet, search.crossings, data.timed, options.numberFormat, writing));
    if (kept != nullptr) {
        *kept = std::make_shared<const LineSurvey>(
            LineSurvey{file, options.lineData, options.crossing, std::move(data),
                       std::move(search.crossings), std::move(description)});
    }
    tellOverlaps();
}

}  // namespace kraneol
