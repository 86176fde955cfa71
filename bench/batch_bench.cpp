/*
 * Runs the batch commands in-process on one set of shared objects: the tables opened on the run's
 * database directory, a report area, the hour lists and a message counter. Each command becomes a
 * closure in a CommandSuite, which MeasureCommands calls and checks. What one command leaves in
 * the tables or the report area is there for the next, so the tables are closed only after the
 * last measurement.
 */
#include "batch_bench.h"

#include <string>

#include "checks/control_line_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "counting_notifier.h"
#include "data/hour_lists.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"
#include "dbf/dbf.h"
#include "exchange/open_crossing_lines.h"
#include "exchange/save_report.h"
#include "exchange/write_crossing_lines.h"

namespace kraneol::bench {
namespace {

constexpr const char* kRegionVariation = "18";

}  // namespace

std::vector<Measurement> RunBatchBench(const BenchInput& input) {
    EnsureDatabaseDirectory(input.database);
    SurveyTables tables(input.database);
    tables.SetNumberFormat(LocaleNumberFormat());
    tables.OpenAll();
    ReportLines report;
    HourLists hours;
    CountingNotifier notifier;

    CommandSuite suite;
    // The suite keeps pointers and references to the locals above, so it must not outlive this
    // function.
    suite.tables = &tables;
    suite.reportLines = &report;
    suite.messages = [&] { return notifier.Count(); };
    suite.saved = input.database / "report.txt";
    suite.import = [&] {
        OpenCrossingLines(input.survey, report);
        WriteCrossingLines(report, tables);
        tables.Flush();
    };
    suite.differences = [&] {
        CrossingDifferences(tables, kRegionVariation, notifier);
        tables.Flush();
    };
    suite.report = [&] {
        ControlLineReport(tables, report);
        tables.Flush();
    };
    suite.correct = [&] {
        VariationCorrection(tables, hours, report, kRegionVariation);
        tables.Flush();
    };
    // SaveReport gets no tables, so no flush follows.
    suite.save = [&] { SaveReport(report, suite.saved, {}); };

    auto rows = MeasureCommands(input, suite);
    tables.CloseAll();
    return rows;
}

}  // namespace kraneol::bench
