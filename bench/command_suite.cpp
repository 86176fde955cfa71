/*
 * Times the commands of a suite one after another and checks the result of each before the next
 * starts. The order matters: import fills the crossings table that later checks count, and save is
 * compared with the report area as the commands before it left it. A failed check throws, so no
 * rows are returned.
 */
#include "command_suite.h"

#include <stdexcept>
#include <string>

#include "checks/crossing_differences.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"

namespace kraneol::bench {
namespace {

// Moves the table's own cursor through the records and leaves it at the end.
std::size_t FlaggedCrossings(SurveyTables& tables) {
    std::size_t flagged = 0;
    for (tables.crossings.First(); !tables.crossings.Eof(); tables.crossings.Next())
        if (tables.crossing.different.AsText() == kBeyondToleranceMark) ++flagged;
    return flagged;
}

}  // namespace

std::vector<Measurement> MeasureCommands(const BenchInput& input, const CommandSuite& suite) {
    const CommandTimer timer(input.runs);
    const auto runs = static_cast<std::size_t>(input.runs);
    // Throws unless the table holds exactly the generated number of records, so a repeated run
    // that added to the table instead of refilling it would fail here.
    const auto records = [&](const Table& table, const char* what) {
        const auto count = static_cast<std::size_t>(table.RecordCount());
        if (count != input.crossings)
            throw std::runtime_error(std::string(what) + ": " + std::to_string(count) +
                                     " records instead of " + std::to_string(input.crossings));
        return std::to_string(count) + " records";
    };
    const auto lines = [&] { return std::to_string(suite.reportLines->Count()) + " lines"; };
    std::vector<Measurement> rows;

    rows.push_back(timer.Measure("import", suite.import,
                                 [&] { return records(suite.tables->crossings, "import"); }));
    // Taken before the runs, since the counter covers the whole suite. With 3 runs of 40 messages
    // each it grows by 120, and the note shows 120 / 3 = 40.
    const std::size_t messagesBefore = suite.messages();
    rows.push_back(timer.Measure("differences", suite.differences, [&] {
        return std::to_string(FlaggedCrossings(*suite.tables)) + " flagged, " +
               std::to_string((suite.messages() - messagesBefore) / runs) + " messages";
    }));
    rows.push_back(timer.Measure("report", suite.report, lines));
    rows.push_back(timer.Measure("correct", suite.correct, [&] {
        records(suite.tables->correctedCrossings, "correct");
        return lines();
    }));
    rows.push_back(timer.Measure("save", suite.save, [&] {
        const auto bytes = std::filesystem::file_size(suite.saved);
        if (bytes != suite.reportLines->TextSize())
            throw std::runtime_error("save wrote " + std::to_string(bytes) + " bytes instead of " +
                                     std::to_string(suite.reportLines->TextSize()));
        return std::to_string(bytes / 1024) + " KiB";
    }));
    return rows;
}

}  // namespace kraneol::bench
