#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crossover/line_data.h"
#include "line_data_reader.h"

namespace kraneol {

// The four values of a point, in the order the row parsers hand them over.
enum PointValue : std::size_t { kX, kY, kTime, kField, kPointValues };

// The CRS of coordinates read from columns named as longitude and latitude.
inline constexpr const char* kGeographicCrs = "EPSG:4326";

// Collects the lines and points that a line data parser finds, converts the values of each row
// (numbers with "."; "*" or empty is a gap; the time in the file's form) and raises the
// reader's errors with the file name and the number of the line being read.
class LineDataBuilder {
public:
    LineDataBuilder(std::string fileName, const LineDataOptions& options,
                    std::size_t expectedPoints);

    void SetLineNumber(std::size_t lineNumber) { lineNumber_ = lineNumber; }
    // The name of the file read, as the messages begin.
    const std::string& FileName() const { return fileName_; }
    // Raises "<file name>, line <n>: <what>".
    [[noreturn]] void Fail(const std::string& what) const;

    // Starts the block of a line; `control` is or'ed with the control line list of the options.
    void BeginLine(std::int32_t number, bool control);
    bool HasLine() const { return !data_.lines.empty(); }
    // The coordinates are longitude (x) and latitude (y) in degrees, of WGS 84.
    void MarkGeographic() { data_.coordinateSystem = kGeographicCrs; }
    // The file has no time channel: every point gets the time 0 and the value handed over for
    // the time is not looked at (LineData::timed).
    void MarkUntimed() { data_.timed = false; }
    bool Timed() const { return data_.timed; }
    // Adds a row of the current line; `columns` names the columns in messages.
    void AddPoint(const std::array<std::string_view, kPointValues>& values,
                  const std::array<std::string, kPointValues>& columns);
    // The columns of x, y, time and field as the first row's parser named them; empty before.
    const std::array<std::string, kPointValues>& Columns() const { return columns_; }
    // Finishes the times (a file of decimal hours is turned into seconds) and hands the data
    // over. Fails when the file holds no line.
    LineData Finish();

private:
    [[noreturn]] void FailTooLarge(std::string_view text, double largest,
                                   const std::string& column) const;
    double ReadTime(std::string_view text, const std::string& column);

    std::string fileName_;
    std::array<std::string, kPointValues> columns_;
    bool columnsTaken_ = false;
    const LineDataOptions& options_;
    LineData data_;
    std::size_t lineNumber_ = 0;
    TimeForm timeForm_;
    bool recognised_ = false;  // the form of the times was recognised from the file
    double largestTime_ = 0;
};

// The names of columns that hold longitude (for kX) or latitude (for kY) in degrees, taken where
// no column has the role's own name; none for the other values.
const std::vector<std::string_view>& GeographicNames(PointValue value);

// Whole line numbers of 1 to 9 digits; nothing else.
std::optional<std::int32_t> ParseLineNumber(std::string_view text);

// Names of columns are matched without regard to the letter case of ASCII letters.
bool SameColumnName(std::string_view a, std::string_view b);

// The value of a column chosen by position ("3" is the third column, counted from 1).
std::optional<std::size_t> ColumnPosition(std::string_view text);

}  // namespace kraneol
