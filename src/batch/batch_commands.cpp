#include "batch_commands.h"

#include <charconv>

#include "checks/control_line_report.h"
#include "checks/control_line_statistics_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "dbf/dbf.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/import_lines.h"
#include "exchange/line_data_builder.h"
#include "exchange/load_text.h"
#include "exchange/save_report.h"

#ifdef KRANEOL_WITH_PLOT
#include "plot/drawing_application.h"
#include "plot/plot_file.h"
#endif

namespace kraneol {
namespace {

// "plot FILE": the picture of the last correct of this run, as the window's plot shows it.
void WritePlot(BatchSession& s, const BatchArguments& arguments) {
    const std::string& file = arguments.file;
#ifdef KRANEOL_WITH_PLOT
    if (!s.lastRun) throw Error("plot needs a correct that completed earlier in the same run");
    const VariationPlotData data = CollectVariationPlotData(*s.lastRun, s.tables);
    DrawingApplication application;
    SaveVariationPlot(data, PathFromText(file));
#else
    (void)s;
    (void)file;
    throw Error("plot is not available: this kraneol-batch was built without Qt");
#endif
}

std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// The options of "cross": --sheet TEXT, --control N,N,..., --columns ROLE=COLUMN,...,
// --time seconds|hours|clock, --max-segment LENGTH.
CrossingLinesOptions CrossOptions(const BatchArguments& arguments) {
    CrossingLinesOptions options;
    for (const auto& [name, value] : arguments.options) {
        if (name == "--sheet") {
            options.sheet = value;
        } else if (name == "--control") {
            for (const std::string& item : CommaList(value)) {
                const auto number = ParseLineNumber(item);
                if (!number) throw Error("--control: '" + item + "' is not a line number");
                options.lineData.controlLines.push_back(*number);
            }
        } else if (name == "--columns") {
            for (const std::string& item : CommaList(value)) {
                const std::size_t equals = item.find('=');
                if (equals == std::string::npos)
                    throw Error("--columns: '" + item + "' is not ROLE=COLUMN");
                options.lineData.columns.emplace_back(item.substr(0, equals),
                                                      item.substr(equals + 1));
            }
        } else if (name == "--time") {
            if (value == "seconds")
                options.lineData.time = TimeForm::SecondsOfDay;
            else if (value == "hours")
                options.lineData.time = TimeForm::DecimalHours;
            else if (value == "clock")
                options.lineData.time = TimeForm::Clock;
            else
                throw Error("--time: '" + value + "' is not seconds, hours or clock");
        } else if (name == "--max-segment") {
            double length = 0;
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), length);
            if (ec != std::errc() || end != value.data() + value.size() || !(length > 0))
                throw Error("--max-segment: '" + value + "' is not a length above 0");
            options.crossing.maxSegmentLength = length;
        }
    }
    return options;
}

}  // namespace

const std::vector<BatchCommand>& BatchCommands() {
    static const std::vector<BatchCommand> commands = {
        {"open", true,
         [](BatchSession& s, const BatchArguments& a) {
             LoadCrossingLines(PathFromText(a.file), s.report);
         }},
        {"cross",
         true,
         [](BatchSession& s, const BatchArguments& a) {
             FindCrossingLines(PathFromText(a.file), CrossOptions(a), s.report, s.notifier);
         },
         {"--sheet", "--control", "--columns", "--time", "--max-segment"}},
        {"write", false,
         [](BatchSession& s, const BatchArguments&) { WriteCrossingLines(s.report, s.tables); }},
        {"differences", false,
         [](BatchSession& s, const BatchArguments&) {
             CrossingDifferences(s.tables, s.regionVariation, s.notifier);
         }},
        {"report", false,
         [](BatchSession& s, const BatchArguments&) { ControlLineReport(s.tables, s.report); }},
        {"correct", false,
         [](BatchSession& s, const BatchArguments&) {
             s.lastRun.reset();
             CorrectionRun run;
             VariationCorrection(s.tables, s.hours, s.report, s.regionVariation, &run);
             s.lastRun = run;
         }},
        {"stats", false,
         [](BatchSession& s, const BatchArguments&) {
             ControlLineStatisticsReport(s.tables, s.report);
         }},
        {"plot", true, WritePlot},
        {"save", true,
         [](BatchSession& s, const BatchArguments& a) {
             SaveReport(s.report, PathFromText(a.file));
         }},
        {"clear", false, [](BatchSession& s, const BatchArguments&) { ClearCrossings(s.tables); }},
    };
    return commands;
}

}  // namespace kraneol
