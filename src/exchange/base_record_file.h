#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/progress.h"

namespace kraneol {

// A base station's record of the field: its readings in the order they were taken.
struct BaseRecord {
    std::vector<double> times;   // seconds, counted on past midnight from the first reading;
                                 // strictly increasing
    std::vector<double> fields;  // nT, parallel to `times`
};

// Reads a base station's record: CSV with a header row (a first line that is not a "/" comment
// and holds a comma), or rows of blank-separated columns with "/" comment lines, a comment that
// holds both names naming the columns ("/ TIME FIELD"; without one the first column is the time
// and the second the field; "Line"/"Tie" lines are passed over). `columns` chooses the columns of
// the roles "time" and "field" by name (any letter case) or 1-based position; by default those
// named time and field. Times are seconds of the day, decimal hours or hh:mm:ss[.fff], recognised
// per file as in line data; numbers are written with "."; "*" or an empty value is a gap, and the
// row is passed over. A time lower than the one before by more than half a day is of the next
// day. Raises kraneol::Error "<file name>, line <n>: <what is wrong>" at the first fault (a time
// that is not after the one before, a row too short, a value that is no number) and
// "<file name>: ..." for a file without any reading. Memory in proportion to the rows.
BaseRecord ReadBaseRecord(const std::filesystem::path& path,
                          const std::vector<std::pair<std::string, std::string>>& columns = {},
                          Progress& progress = Progress::None());

}  // namespace kraneol
