#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "command_timer.h"

namespace kraneol {
class ReportLines;
class SurveyTables;
}  // namespace kraneol

namespace kraneol::bench {

// What one benchmark run works on: the survey file of `crossings` lines and a database directory
// that does not exist yet (it is created with empty tables).
struct BenchInput {
    std::filesystem::path survey;
    std::size_t crossings = 0;
    std::filesystem::path database;
    int runs = 3;
};

// The five commands of one front end, each run as that front end runs it, and what they work on.
struct CommandSuite {
    std::function<void()> import;  // "open" the survey and "write" it into the crossings table
    std::function<void()> differences;
    std::function<void()> report;
    std::function<void()> correct;
    std::function<void()> save;  // the report area to `saved`
    SurveyTables* tables = nullptr;
    const ReportLines* reportLines = nullptr;
    // Flag messages shown so far: one a flagged crossing in the batch front end; in the window
    // the user ticks "Больше не показывать до конца команды" in the first box of a command.
    std::function<std::size_t()> messages;
    std::filesystem::path saved;
};

// The row that times a copy of the crossings table's file, after the import.
inline constexpr const char* kCopyRow = "copy table";

// The end of the name of a window row that ran its command with no progress box.
inline constexpr const char* kNoBoxSuffix = " no box";

// Measures the commands of `suite` in the order above, `input.runs` times each, and checks after
// each command that it did its work (records imported, corrected records written, bytes saved).
// Raises std::runtime_error when a check fails.
std::vector<Measurement> MeasureCommands(const BenchInput& input, const CommandSuite& suite);

}  // namespace kraneol::bench
