/*
 * Turns a base station's text record into one strictly increasing series of times with their field
 * readings. ReadBaseRecord feeds the lines in file order to BaseRecordParser, which settles the
 * column layout once, at the first line that is not blank, a comment or a block line, and then
 * hands the time and field of each row to a LineDataBuilder as points of a single line. The points
 * are walked only after the builder has finished: gaps are dropped, midnights counted on and the
 * order checked. The parser keeps the file line of each point, so that errors of this second pass
 * can still name it.
 */
#include "base_record_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "dbf/dbf.h"
#include "line_data_parser.h"
#include "text_line_source.h"

namespace kraneol {
namespace {

constexpr std::size_t kLinesPerStep = 4096;
// The shortest row a base record can have ("1 2" and its break): a bound on the readings a file
// of its size holds, for the first guess of the memory they take; a larger record grows as it
// is read, so that a huge file asks for no more memory than its readings fill.
constexpr std::size_t kShortestRow = 4;
constexpr std::size_t kMostReadingsGuessed = std::size_t{1} << 20;

std::string_view Unquoted(std::string_view name) {
    // The length test keeps front() and back() off an empty name and leaves a lone quote as it is.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

// Feeds the rows of a base record, the time and the field of each, to the builder of line data,
// which reads numbers, gaps and the forms of time as it does in line data.
class BaseRecordParser {
public:
    BaseRecordParser(LineDataBuilder& builder,
                     const std::vector<std::pair<std::string, std::string>>& columns)
        : builder_(builder) {
        // A role given twice takes its last value; a role not given stays empty, which Find reads
        // as "use the default".
        for (const auto& [role, value] : columns) {
            if (role == "time")
                timeOption_ = value;
            else if (role == "field")
                fieldOption_ = value;
            else
                throw Error("--base-columns: '" + role + "' is not time or field");
        }
    }

    void Line(std::string_view text, std::size_t number) {
        const std::string_view trimmed = TrimBlanks(text);
        if (trimmed.empty()) return;
        if (trimmed.front() == '/') {
            if (!layoutKnown_) NamesFromComment(trimmed.substr(1));
            return;
        }
        if (IsBlockLine(trimmed)) return;
        if (!layoutKnown_) {
            layoutKnown_ = true;
            // A comma header is looked for only when no comment has named the columns. It is used
            // up here, whereas a first row without a header falls through and is read as data.
            if (names_.empty() && trimmed.find(',') != std::string_view::npos) {
                separator_ = ',';
                SplitColumns(trimmed, ',', words_);
                for (const std::string_view word : words_)
                    names_.emplace_back(Unquoted(TrimBlanks(word)));
                TakeColumns();
                return;
            }
            TakeColumns();
        }
        // Only the columns up to the higher of the two are needed: time in column 3 and field in
        // column 1 make it max(2, 0) + 1 = 3.
        const std::size_t needed = std::max(timeColumn_, fieldColumn_) + 1;
        SplitColumns(trimmed, separator_, words_, needed);
        if (words_.size() < needed)
            builder_.Fail("the row has " + std::to_string(words_.size()) + " fields; it needs " +
                          std::to_string(needed) + ": '" + QuotedExcerpt(trimmed) + "'");
        // All rows go into one line, begun at the first row, so HasLine later tells whether the
        // file had a row at all.
        if (!builder_.HasLine()) builder_.BeginLine("1", false);
        // The builder takes points with a position; a base reading has none, so x and y are a
        // constant "0".
        builder_.AddPoint(
            {"0", "0", TrimBlanks(words_[timeColumn_]), TrimBlanks(words_[fieldColumn_])},
            {"-", "-", timeName_, fieldName_});
        rowLines_.push_back(number);
    }

    // The line of the file of each row handed to the builder.
    const std::vector<std::size_t>& RowLines() const { return rowLines_; }

private:
    // A comment before the first row that holds the names of both roles names the columns.
    void NamesFromComment(std::string_view text) {
        // A role asked for by position counts as present, since it needs no name. A later comment
        // that passes the test replaces the names of an earlier one, until the first row fixes the
        // layout.
        SplitColumns(TrimBlanks(text), 0, words_);
        const auto has = [&](const std::string& option, std::string_view role) {
            const std::string_view name = option.empty() ? role : std::string_view(option);
            for (const std::string_view word : words_)
                if (SameColumnName(word, name)) return true;
            return ColumnPosition(name).has_value();
        };
        if (!has(timeOption_, "time") || !has(fieldOption_, "field")) return;
        names_.assign(words_.begin(), words_.end());
    }

    // Gives the zero-based column of a role and sets `name` to what messages call it. Option "3"
    // with names A, B, C gives 2 and "C"; without names it gives 2 and "3". `position` is the
    // fallback only when there are neither names nor an option.
    std::size_t Find(const std::string& option, std::string_view role, std::size_t position,
                     std::string& name) {
        if (const auto at = ColumnPosition(option)) {
            if (!names_.empty() && *at > names_.size())
                builder_.Fail("the header has no column " + option + " (for " + std::string(role) +
                              ")");
            name = names_.empty() ? option : names_[*at - 1];
            return *at - 1;
        }
        if (names_.empty()) {
            if (!option.empty())
                builder_.Fail("the base record names no columns: give the " + std::string(role) +
                              " column by its position, not '" + option + "'");
            name = std::to_string(position + 1);
            return position;
        }
        const std::string_view wanted = option.empty() ? role : std::string_view(option);
        for (std::size_t k = 0; k < names_.size(); ++k) {
            if (SameColumnName(names_[k], wanted)) {
                name = names_[k];
                return k;
            }
        }
        builder_.Fail("the base record has no column '" + std::string(wanted) + "' (for " +
                      std::string(role) + ")");
    }

    void TakeColumns() {
        layoutKnown_ = true;
        timeColumn_ = Find(timeOption_, "time", 0, timeName_);
        fieldColumn_ = Find(fieldOption_, "field", 1, fieldName_);
    }

    LineDataBuilder& builder_;
    std::string timeOption_;
    std::string fieldOption_;
    bool layoutKnown_ = false;
    // 0 splits at blanks; a comma header changes it to ','.
    char separator_ = 0;
    std::vector<std::string> names_;
    // Views into the line being read, refilled at each split; names_ holds copies because it
    // outlives that line.
    std::vector<std::string_view> words_;
    std::size_t timeColumn_ = 0;
    std::size_t fieldColumn_ = 1;
    std::string timeName_;
    std::string fieldName_;
    std::vector<std::size_t> rowLines_;
};

}  // namespace

BaseRecord ReadBaseRecord(const std::filesystem::path& path,
                          const std::vector<std::pair<std::string, std::string>>& columns,
                          Progress& progress) {
    TextLineSource source(path);
    const std::string name = PathText(path.filename());
    const LineDataOptions options;
    // A file of 400 bytes gives a first guess of 400 / 4 + 1 = 101 readings.
    LineDataBuilder builder(name, options,
                            std::min(source.FileSize() / kShortestRow + 1, kMostReadingsGuessed));
    BaseRecordParser parser(builder, columns);
    std::string_view line;
    progress.Step(0, source.FileSize());
    while (source.Next(line)) {
        if (source.LineNumber() % kLinesPerStep == 0)
            progress.Step(source.BytesRead(), source.FileSize());
        // Set before the row is parsed, so that a failure inside the parser names this line.
        builder.SetLineNumber(source.LineNumber());
        parser.Line(WithoutByteOrderMark(line, source.LineNumber()), source.LineNumber());
    }
    if (!builder.HasLine()) throw Error(name + ": no base readings (no row of time and field)");
    const LineData data = builder.Finish();
    const std::vector<std::size_t>& rowLines = parser.RowLines();
    BaseRecord record;
    std::size_t lastLine = 0;
    double lastTime = 0;  // as written, seconds of the day
    double days = 0;      // the seconds of the days the clock went past midnight
    for (std::size_t row = 0; row < data.points.size(); ++row) {
        const LinePoint& point = data.points[row];
        // A gap leaves lastTime and lastLine alone, so the next reading is compared with the last
        // one kept.
        if (!std::isfinite(point.time) || !std::isfinite(point.reading)) continue;
        // The test compares times as written, not counted on; otherwise each reading after
        // midnight would look like another new day. From 86390 to 10, days becomes 86400 and the
        // time 86410.
        if (!record.times.empty() && PassesMidnight(lastTime, point.time)) days += kSecondsPerDay;
        const double time = point.time + days;
        // Equal times fail too. A drop too small to be a midnight, such as 50000 to 49000, adds no
        // day and ends here.
        if (!record.times.empty() && !(time > record.times.back()))
            throw Error(name + ", line " + std::to_string(rowLines[row]) +
                        ": the time is not after that of line " + std::to_string(lastLine) +
                        ": a base record runs forward in time");
        record.times.push_back(time);
        record.fields.push_back(point.reading);
        lastTime = point.time;
        lastLine = rowLines[row];
    }
    // Rows were there, but none had both values; a file without rows has already failed above.
    if (record.times.empty())
        throw Error(name + ": no base readings (every row has a gap in its time or field)");
    return record;
}

}  // namespace kraneol
