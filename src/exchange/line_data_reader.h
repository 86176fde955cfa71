#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "crossover/line_data.h"
#include "crossover/repeated_rows.h"
#include "data/progress.h"

namespace kraneol {

// How the TIME column of a line data file is written.
enum class TimeForm {
    Recognised,    // per file: hh:mm:ss when the first time has ":", else decimal hours when no
                   // time exceeds 48, else seconds of the day
    SecondsOfDay,  // 37800.5
    DecimalHours,  // 10.5
    Clock,         // 10:30:00 or 10:30:00.5
};

struct LineDataOptions {
    // Columns by role: "x", "y", "time", "field", and for CSV also "line" and "control" (a column
    // that marks the rows of control lines; a column named "control" does so unasked). A value is a
    // column name (matched without regard to letter case) or a 1-based position. Roles not given
    // take their own name in CSV; in the XYZ layout they take the names X, Y, TIME and FIELD when a
    // comment line names the columns, else the positions 1 to 4.
    std::vector<std::pair<std::string, std::string>> columns;
    // The names of lines that are control lines (ListedLineName), besides the "Tie" and "Trend"
    // blocks of the XYZ layout and the control marks of CSV.
    std::vector<std::string> controlLines;
    // Shell-style patterns on the names of lines (MatchesShellPattern): a line whose name
    // matches any of them is a control line.
    std::vector<std::string> tiePatterns;
    TimeForm time = TimeForm::Recognised;
    // The CRS of the coordinates as PROJ names it ("EPSG:4326", "EPSG:28355"); empty: plane
    // coordinates of the survey's own, or longitude and latitude where the columns are named so.
    std::string crs;
    // A step between two consecutive points longer than this many times the median step of its
    // line breaks the line's track (BreakTracksAtJumps); infinite: no such break (the crossing
    // search's maximum segment then decides alone).
    double jumpFactor = kJumpFactor;
    // The CRS the coordinates are projected to; empty: the WGS 84 UTM zone of the survey's centre
    // for longitude and latitude, and none for a projected CRS.
    std::string crsTo;
};

// Reads a line data file: the XYZ exchange layout ("/" comments, "Line NNN" and "Tie NNN"
// blocks of whitespace-separated rows) or CSV with a header row (a first line that neither starts
// with "/" nor is a "Line"/"Tie" line, and holds a comma). Numbers are written with "."; "*" or an
// empty value is a gap, which breaks the line's track. Times come back as seconds of the day.
// Every line of the file is checked; the first fault raises kraneol::Error with the text
// "<file name>, line <n>: <what is wrong>" and nothing is returned.
// `progress` counts the bytes read of the file's size, every few thousand lines; a stop there
// raises CommandCancelled.
LineData ReadLineData(const std::filesystem::path& path, const LineDataOptions& options = {},
                      Progress& progress = Progress::None());

// What a reading of line data found besides the points: the layout and the columns that took
// the roles.
struct LineDataDescription {
    std::string format;                  // the layout's short name ("XYZ")
    std::array<std::string, 4> columns;  // of x, y, time and field, as the messages name them
    // The blocks of the XYZ layout that hold no line of the survey ("Test", "Base", "Random",
    // "Special"), passed over with their rows.
    std::size_t skippedBlocks = 0;
    // The pieces the rest of the file was read in on every core; 0 when it was read line by
    // line (a small file, one core, or a piece that ended in a fault).
    std::size_t pieces = 0;
};

// ReadLineData, telling what it found in `description` too.
LineData ReadLineData(const std::filesystem::path& path, const LineDataOptions& options,
                      Progress& progress, LineDataDescription& description);

struct ReadingInPieces;

// The same, the rest of a large file cut into pieces as `pieces` tells (a small piece cuts a small
// file into many), so that the same data and the same first fault come of any cut.
LineData ReadLineData(const std::filesystem::path& path, const LineDataOptions& options,
                      Progress& progress, LineDataDescription& description,
                      const ReadingInPieces& pieces);

}  // namespace kraneol
