#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/progress.h"
#include "line_data_builder.h"
#include "line_data_format.h"
#include "line_data_reader.h"

// What the units of the line data layouts share: the parser they read through, the splitting of
// rows and the copy that writes a file again with added columns.
namespace kraneol {

// A parser of one layout of line data, fed the file line by line (the builder knows the line's
// number); it raises the builder's error at the first fault.
class LineDataParser {
public:
    virtual ~LineDataParser() = default;
    virtual void Line(std::string_view text) = 0;

    // Once the lines that set how rows are read (a header, the comment that names the columns)
    // are behind the parser: a copy of it that reads the lines of a piece of the rest of the file
    // into `piece` (a builder of a piece), each piece apart; none before, or for a layout whose
    // rows cannot be read so. A copy starts outside any block passed over.
    virtual std::unique_ptr<LineDataParser> PieceCopy(LineDataBuilder& /*piece*/) const {
        return nullptr;
    }
    // Whether a line of the rest of the file may be a row: true of every line that a copy adds
    // a point for (and of a few more, at most), so that the lines of a piece, counted, give its
    // points room.
    virtual bool MayBeRow(std::string_view /*text*/) const { return true; }
};

// What a trimmed line of the XYZ layout is by its first word (in any letter case): the start of a
// block of a survey line ("Line"), of a control line ("Tie", "Trend"), of rows that belong to no
// line of the survey ("Test", "Base", "Random", "Special"), or none of them (a row).
enum class XyzBlock { None, Survey, Control, Skipped };
XyzBlock XyzBlockOf(std::string_view trimmed);

// Whether a trimmed line starts a block of the XYZ layout.
inline bool IsBlockLine(std::string_view trimmed) { return XyzBlockOf(trimmed) != XyzBlock::None; }

// The text of the option for `role`, or empty when not given.
std::string ColumnOption(const LineDataOptions& options, std::string_view role);

// The channels that give each row its day: a date, or a year and the day of that year; asked
// for with the roles "date", "year" and "day" (a name or a 1-based position), else found by their
// usual names (DATE; YEAR with DOY, DAYOFYEAR, JDAY). `missing` is the column asked for that
// `names` lacks, empty when none is.
struct DateChannels {
    std::optional<std::size_t> date;
    std::optional<std::size_t> year;
    std::optional<std::size_t> day;
    std::string columns;  // the names of the channels found, for messages
    std::string missing;
    bool Any() const { return date || (year && day); }
    std::size_t Widest() const {
        return std::max({date.value_or(0), year.value_or(0), day.value_or(0)});
    }
};

// The date channels among the channels `names`, in their order.
DateChannels FindDateChannels(const std::vector<std::string_view>& names,
                              const LineDataOptions& options);

// Hands the builder the day of the row of `values` (one text a channel), when `channels` has any.
void SetRowDay(LineDataBuilder& builder, const DateChannels& channels,
               const std::vector<std::string_view>& values);

// Blanks (space, tab) off both ends.
std::string_view TrimBlanks(std::string_view text);

// The line without the UTF-8 byte order mark that may open a file (`lineNumber` 1).
std::string_view WithoutByteOrderMark(std::string_view line, std::size_t lineNumber);

// Splits at every `separator` (',' for CSV) or, when `separator` is 0, at runs of blanks; stops
// after the first `most` columns (the rest of the text is not looked at).
void SplitColumns(std::string_view text, char separator, std::vector<std::string_view>& columns,
                  std::size_t most = static_cast<std::size_t>(-1));

// What a line of a file copied with added columns is to the copy.
enum class CopiedLine {
    Other,  // copied as it is
    Names,  // the line that names the columns: it gets the names of the added ones
    Row,    // a point: it gets its values
};

// The failure of a writer whose input no longer has the rows it had when it was read.
Error ChangedError(const std::filesystem::path& input);

// How a layout writes the added columns: the separator before each name and value, the text of
// a gap, and whether the names are written in capitals.
struct AddedColumnsLayout {
    char separator;
    std::string_view gap;
    bool capitalNames;
};

// What a line of a file copied with added columns is to the copy once its first row is behind,
// for a layout whose lines there are told by their trimmed text (not blank) and by whether they
// lie in a block passed over (`passingOver`, carried from line to line, false after the first
// row); the rest of a large file of such a layout is copied in pieces on every core.
using RestKindOf = std::function<CopiedLine(std::string_view trimmed, bool& passingOver)>;

// Appends to `out` the line `text` of row `row` with the values of its added columns.
using RowWriter = std::function<void(std::string& out, std::string_view text, std::size_t row)>;

// Whether the rest of a file, from `from` of its `fileSize` bytes, is copied in pieces: on more
// than one core, when it is long enough to gain by it.
bool CopiesRestInPieces(std::size_t from, std::size_t fileSize);

// Copies the lines of `input` from `from` (where a line starts; every line after it told by
// `kindOf`, from outside a block passed over) to its end of `fileSize` bytes to `file`, the rows
// written by `writeRow` and numbered on from `row`, in pieces on every core; returns the row after
// the last. Raises ChangedError, before writing, unless that is `points`. `writeRow` is called
// from several threads at once. `progress` counts rows of `points`.
std::size_t CopyRestInPieces(const std::filesystem::path& input, std::size_t from,
                             std::size_t fileSize, const RestKindOf& kindOf,
                             const RowWriter& writeRow, std::size_t row, std::size_t points,
                             ReplacedTextFile& file, Progress& progress);

// Copies the line data file `input` to `output` (a ReplacedTextFile) with `columns` added to the
// lines that `kindOf` (given the line's 1-based number and its trimmed text, without a byte order
// mark, for every line that is not blank) calls the names and the rows; after the first row
// `restKindOf`, when given, tells them instead. Raises "<input's name> changed since its
// crossings were found: find them again" when the rows are not `points`.
void CopyWithColumns(
    const std::filesystem::path& input, std::size_t points, const std::vector<AddedColumn>& columns,
    const std::filesystem::path& output, const AddedColumnsLayout& layout,
    const std::function<CopiedLine(std::size_t number, std::string_view trimmed)>& kindOf,
    const RestKindOf& restKindOf, Progress& progress, ReplacedTextFile* pairedWith = nullptr);

}  // namespace kraneol
