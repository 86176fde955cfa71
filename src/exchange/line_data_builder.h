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
#include "line_names/line_names.h"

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
    // A builder of a piece of the rest of the file that `whole` reads (ReadyForPieces): its
    // points go to out[0, room), the lines it begins and its days to lists of its own, and
    // `whole` takes them with TakePiece. A piece knows neither the line its first rows belong to
    // nor the numbers of its lines: a fault in it (Fail) raises an error of no line, after which
    // the file is read again from its start.
    LineDataBuilder(const LineDataBuilder& whole, LinePoint* out, std::size_t room);

    void SetLineNumber(std::size_t lineNumber) { lineNumber_ = lineNumber; }
    // The name of the file read, as the messages begin.
    const std::string& FileName() const { return fileName_; }
    // Raises "<file name>, line <n>: <what>".
    [[noreturn]] void Fail(const std::string& what) const;

    // Starts the block of the line `name` (as the file writes it; the reader has checked it with
    // IsLineName); `control` is or'ed with the control lines and patterns of the options.
    void BeginLine(std::string_view name, bool control);
    // For a layout that carries the line in a column: starts a new line where the column's value
    // `name` differs from the row before, and returns whether it did. Fails with "'<name>' is not
    // a line name (<column>)" for an empty value or one with a control character.
    bool BeginLineWhenChanged(std::string_view name, bool control, const std::string& column);
    // A piece has: the file's first line was begun before the pieces.
    bool HasLine() const { return out_ != nullptr || !data_.lines.empty(); }
    // A block of rows that belong to no line of the survey is passed over; they are counted.
    void SkipBlock();
    std::size_t SkippedBlocks() const { return skippedBlocks_; }
    // The coordinates are longitude (x) and latitude (y) in degrees, of WGS 84.
    void MarkGeographic() { data_.coordinateSystem = kGeographicCrs; }
    // The file has no time channel: every point gets the time 0 and the value handed over for
    // the time is not looked at (LineData::timed).
    void MarkUntimed() { data_.timed = false; }
    bool Timed() const { return data_.timed; }
    // The day of the row that AddPoint adds next, from a date channel: `date` as yyyymmdd or
    // yymmdd (years 50 to 99 of the 1900s, 00 to 49 of the 2000s), or a year and the day of that
    // year (1 to 366). The times of a survey whose rows all have a day run on across days
    // (LineData::firstDay); `column` names the channel in messages. A gap in the date makes the
    // row's time a gap.
    void SetDate(std::string_view date, const std::string& column);
    void SetYearAndDay(std::string_view year, std::string_view day, const std::string& columns);
    // Adds a row of the current line; `columns` names the columns in messages.
    void AddPoint(const std::array<std::string_view, kPointValues>& values,
                  const std::array<std::string, kPointValues>& columns);
    // The columns of x, y, time and field as the first row's parser named them; empty before.
    const std::array<std::string, kPointValues>& Columns() const { return columns_; }
    // The points added so far (of a piece, its own).
    std::size_t Points() const { return out_ != nullptr ? count_ : data_.points.size(); }
    // Whether the rest of the file can be read in pieces: a point has been added and the form of
    // the times is known.
    bool ReadyForPieces() const;
    // Sizes the points for `count` more, read in pieces, and returns where they start; their
    // values are not set.
    LinePoint* RoomForPieces(std::size_t count);
    // Takes the lines, points and days of `piece`, a builder of a piece of the room (the pieces
    // taken in the order of the file). Fails when the piece's start does not follow from the
    // pieces before: a line that goes on with another control mark, or rows at its start that a
    // block passed over holds (a piece reads them as rows).
    void TakePiece(const LineDataBuilder& piece);
    // After the last piece: the room left over goes.
    void EndPieces();

    // Finishes the times (a file of decimal hours is turned into seconds), numbers the lines by
    // their names (NumbersOfLineNames) and hands the data over. Fails when the file holds no
    // line.
    LineData Finish();

private:
    [[noreturn]] void FailTooLarge(std::string_view text, double largest,
                                   const std::string& column) const;
    double ReadTime(std::string_view text, const std::string& column);
    // The index of `name` in names_, added when new.
    std::int32_t IndexOfName(std::string_view name);
    void GrowNameSlots();
    // At the first line whose name is not a plain number: the lines begun so far get the
    // indices of their numbers' texts.
    void TakeNamesOfNumberedLines();

    void SetDay(std::int64_t day);
    void BeginLineAt(std::string_view name, bool control, std::size_t first);
    LinePoint& NewPoint();

    // The days of the rows, as the first point of each run of rows of one day and that day
    // (days since 1970-01-01): a survey's days change seldom, so the days cost next to nothing.
    struct DayRun {
        std::size_t firstPoint;
        std::int64_t day;
    };
    std::vector<DayRun> days_;
    bool dated_ = false;
    bool dayMissing_ = false;  // the next row's date is a gap

    std::string fileName_;
    std::array<std::string, kPointValues> columns_;
    bool columnsTaken_ = false;
    const LineDataOptions& options_;
    LineData data_;
    std::size_t lineNumber_ = 0;
    TimeForm timeForm_;
    bool recognised_ = false;  // the form of the times was recognised from the file
    double largestTime_ = 0;
    // Whether a line's name was other than a plain number (PlainLineNumber). Until then each
    // line holds its number and names_ is empty, so that a survey of numbered lines costs no
    // memory for names. From then on names_ holds the distinct names of the lines in the order
    // they first come, and until Finish each line's number is the index of its name there.
    bool named_ = false;
    std::vector<std::string> names_;
    // The index of names_: of each slot, the index in names_ of the name there plus 1, or 0 for an
    // empty slot; open addressing on the names' hashes, at most half of the slots used, so that a
    // survey of millions of named lines costs a few bytes a line besides its names.
    std::vector<std::uint32_t> nameSlots_;
    std::string currentName_;   // of the last line begun
    bool currentMark_ = false;  // the control mark its parser gave the last line begun
    std::size_t skippedBlocks_ = 0;

    // Of a piece: where its points go, and the lines it begins and the blocks it passes over,
    // at the index of the next point, in a few bytes each (a survey may have millions of lines
    // of one point): their names one after the other in pieceNames_, each ending at `nameEnd`.
    struct PieceLine {
        std::uint32_t point;
        std::uint32_t nameEnd;
        bool control;
        bool whenChanged;  // begun by a change of the line's column: it may go on from the piece
                           // before
        bool skipped;      // a block passed over, not a line
    };
    void AddPieceLine(std::string_view name, bool control, bool whenChanged, bool skipped);
    LinePoint* out_ = nullptr;
    std::size_t room_ = 0;
    std::size_t count_ = 0;
    std::vector<PieceLine> pieceLines_;
    std::string pieceNames_;
    // Of the whole, while it takes pieces: where the next point taken goes, and whether the rows
    // taken now are of a block passed over.
    std::size_t taken_ = 0;
    bool passingOver_ = false;
};

// The names of columns that hold longitude (for kX) or latitude (for kY) in degrees, taken where
// no column has the role's own name; none for the other values.
const std::vector<std::string_view>& GeographicNames(PointValue value);

// A finite number written with ".", an optional sign and exponent; false for anything else.
bool ParseDecimal(std::string_view text, double& value);

// Names of columns are matched without regard to the letter case of ASCII letters.
bool SameColumnName(std::string_view a, std::string_view b);

// The value of a column chosen by position ("3" is the third column, counted from 1).
std::optional<std::size_t> ColumnPosition(std::string_view text);

}  // namespace kraneol
