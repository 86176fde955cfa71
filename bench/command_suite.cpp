/*
 * Runs the commands of a CommandSuite one after another and makes a row of each, pairing a timed
 * closure with an untimed check that writes the note. The order matters: import fills the
 * crossings table that the later commands read, and save writes what the report area holds by
 * then. A copy of the table's file is timed between them as a yardstick. A failed check throws,
 * and no rows are returned.
 */
#include "command_suite.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "checks/crossing_differences.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"

namespace kraneol::bench {
namespace {

// Moves the table's own cursor and leaves it at the end. It is called from a check, so the scan is
// not in the measured time.
std::size_t FlaggedCrossings(SurveyTables& tables) {
    std::size_t flagged = 0;
    for (tables.crossings.First(); !tables.crossings.Eof(); tables.crossings.Next())
        if (tables.crossing.different.AsText() == kBeyondToleranceMark) ++flagged;
    return flagged;
}

// Copies `from` to `to` through a buffer of 1 MiB, as cp would without the kernel's help: the
// least a command that reads a whole table and writes it out again costs. Nothing is synced,
// as the commands sync nothing either.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto close = [](std::FILE* file) { std::fclose(file); };
    // unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
    const std::unique_ptr<std::FILE, decltype(close)> in(std::fopen(from.c_str(), "rb"), close);
    const std::unique_ptr<std::FILE, decltype(close)> out(std::fopen(to.c_str(), "wb"), close);
    if (!in || !out) throw std::runtime_error("cannot copy " + from.string());
    std::vector<char> buffer(1 << 20);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0;)
        if (std::fwrite(buffer.data(), 1, got, out.get()) != got)
            throw std::runtime_error("cannot write " + to.string());
    // fread returns 0 at the end of the file and on an error alike, so ferror tells them apart.
    // fflush brings out a write error here, since the closer drops the result of fclose.
    if (std::ferror(in.get()) || std::fflush(out.get()) != 0)
        throw std::runtime_error("cannot copy " + from.string());
}

}  // namespace

std::vector<Measurement> MeasureCommands(const BenchInput& input, const CommandSuite& suite) {
    const CommandTimer timer(input.runs);
    const auto runs = static_cast<std::size_t>(input.runs);
    // An import that appended instead of replacing would fail here: 3 runs over 10000 crossings
    // would leave 30000 records.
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
    // The reference of differences and correct: a copy of the crossings table's file, a new
    // file each run (the page cache holds the table, as it does for the commands).
    const std::filesystem::path table = suite.tables->crossings.FilePath();
    // Numbers the copies across runs: 3 runs leave .copy1 to .copy3, which the check compares in
    // size with the table and removes.
    int copies = 0;
    rows.push_back(timer.Measure(
        kCopyRow,
        [&] {
            suite.tables->crossings.Flush();
            CopyFile(table, table.string() + ".copy" + std::to_string(++copies));
        },
        [&] {
            const auto bytes = std::filesystem::file_size(table);
            for (int i = 1; i <= copies; ++i) {
                const std::filesystem::path copy = table.string() + ".copy" + std::to_string(i);
                if (std::filesystem::file_size(copy) != bytes)
                    throw std::runtime_error("the copy of " + table.string() + " is short");
                std::filesystem::remove(copy);
            }
            return std::to_string(bytes / 1000000) + " MB";
        }));
    // The count runs on from command to command, so the note takes the increase and divides it by
    // the runs: 600 new messages in 3 runs show as 200.
    const std::size_t messagesBefore = suite.messages();
    rows.push_back(timer.Measure("differences", suite.differences, [&] {
        return std::to_string(FlaggedCrossings(*suite.tables)) + " flagged, " +
               std::to_string((suite.messages() - messagesBefore) / runs) + " messages";
    }));
    rows.push_back(timer.Measure("report", suite.report, lines));
    rows.push_back(timer.Measure("correct", suite.correct, [&] {
        // Called for its check alone; the text it returns is dropped.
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
