#include "batch_commands.h"

#include "checks/control_line_report.h"
#include "checks/control_line_statistics_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "data/failure.h"
#include "data/path_text.h"
#include "exchange/import_lines.h"
#include "exchange/load_text.h"
#include "exchange/save_report.h"

#ifdef KRANEOL_WITH_PLOT
#include "plot/drawing_application.h"
#include "plot/plot_file.h"
#endif

namespace kraneol {
namespace {

// "plot FILE": the picture of the last correct of this run, as the window's plot shows it.
void WritePlot(BatchSession& s, const std::string& file) {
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

}  // namespace

const std::vector<BatchCommand>& BatchCommands() {
    static const std::vector<BatchCommand> commands = {
        {"open", true,
         [](BatchSession& s, const std::string& file) {
             LoadCrossingLines(PathFromText(file), s.report);
         }},
        {"write", false,
         [](BatchSession& s, const std::string&) { WriteCrossingLines(s.report, s.tables); }},
        {"differences", false,
         [](BatchSession& s, const std::string&) {
             CrossingDifferences(s.tables, s.regionVariation, s.notifier);
         }},
        {"report", false,
         [](BatchSession& s, const std::string&) { ControlLineReport(s.tables, s.report); }},
        {"correct", false,
         [](BatchSession& s, const std::string&) {
             s.lastRun.reset();
             CorrectionRun run;
             VariationCorrection(s.tables, s.hours, s.report, s.regionVariation, &run);
             s.lastRun = run;
         }},
        {"stats", false,
         [](BatchSession& s, const std::string&) {
             ControlLineStatisticsReport(s.tables, s.report);
         }},
        {"plot", true, WritePlot},
        {"save", true,
         [](BatchSession& s, const std::string& file) {
             SaveReport(s.report, PathFromText(file));
         }},
        {"clear", false, [](BatchSession& s, const std::string&) { ClearCrossings(s.tables); }},
    };
    return commands;
}

}  // namespace kraneol
