#include "batch_bench.h"

#include <stdexcept>
#include <string>

#include "checks/control_line_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "data/hour_lists.h"
#include "data/notifier.h"
#include "data/number_text.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"
#include "exchange/import_lines.h"
#include "exchange/load_text.h"
#include "exchange/save_report.h"

namespace kraneol::bench {
namespace {

// The batch front end writes each message to stderr; here they are only counted.
class CountingNotifier : public Notifier {
public:
    void Message(const std::string&) override { ++count_; }
    std::size_t Count() const { return count_; }

private:
    std::size_t count_ = 0;
};

constexpr const char* kRegionVariation = "18";

}  // namespace

std::vector<Measurement> RunBatchBench(const BenchInput& input) {
    SetDecimalSeparator(ReadLocaleDecimalSeparator());
    EnsureDatabaseDirectory(input.database);
    SurveyTables tables(input.database);
    tables.OpenAll();
    ReportLines report;
    HourLists hours;
    CountingNotifier notifier;
    const CommandTimer timer(input.runs);
    std::vector<Measurement> rows;

    rows.push_back(timer.Measure(
        "import",
        [&] {
            LoadCrossingLines(input.survey, report);
            WriteCrossingLines(report, tables);
            tables.Flush();
        },
        [&] {
            const auto records = static_cast<std::size_t>(tables.Table1.RecordCount());
            if (records != input.crossings)
                throw std::runtime_error("import wrote " + std::to_string(records) + " records");
            return std::to_string(records) + " records";
        }));

    rows.push_back(timer.Measure(
        "differences",
        [&] {
            CrossingDifferences(tables, kRegionVariation, notifier);
            tables.Flush();
        },
        [&] {
            return std::to_string(notifier.Count() / static_cast<std::size_t>(input.runs)) +
                   " flagged";
        }));

    rows.push_back(timer.Measure(
        "report",
        [&] {
            ControlLineReport(tables, report);
            tables.Flush();
        },
        [&] { return std::to_string(report.Count()) + " lines"; }));

    rows.push_back(timer.Measure(
        "correct",
        [&] {
            VariationCorrection(tables, hours, report, kRegionVariation);
            tables.Flush();
        },
        [&] {
            const auto corrected = static_cast<std::size_t>(tables.Table3.RecordCount());
            if (corrected != input.crossings)
                throw std::runtime_error("correct wrote " + std::to_string(corrected) +
                                         " corrected records");
            return std::to_string(report.Count()) + " lines";
        }));

    const auto saved = input.database / "report.txt";
    rows.push_back(timer.Measure(
        "save", [&] { SaveReport(report, saved); },
        [&] {
            const auto bytes = std::filesystem::file_size(saved);
            if (bytes != report.TextSize())
                throw std::runtime_error("save wrote " + std::to_string(bytes) + " bytes");
            return std::to_string(bytes / 1024) + " KiB";
        }));

    tables.CloseAll();
    return rows;
}

}  // namespace kraneol::bench
