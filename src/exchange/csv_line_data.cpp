/*
 * Reads line data from CSV and copies such a file with columns added. CsvFormat recognises the
 * file by its first line and makes a CsvParser, whose first line that is not blank is taken as the
 * header and resolved to column indexes. Each later row is split only as far as the widest index
 * in use, starts a new line in the LineDataBuilder when its line text changes, and adds one point.
 * Everything the header settles stays fixed afterwards, which is what lets PieceCopy hand a ready
 * parser to another builder.
 */
#include <algorithm>
#include <optional>

#include "dbf/dbf.h"
#include "line_data_parser.h"

namespace kraneol {
namespace {

// Indexed by PointValue, so the order must stay that of kX, kY, kTime and the field; ReadHeader
// skips the first two by starting at kTime.
constexpr std::array<const char*, kPointValues> kPointRoles = {"x", "y", "time", "field"};

std::string_view Unquoted(std::string_view name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

// The marks of a control line's rows in a control column; "0", "no" and the like, or nothing,
// mark an ordinary line.
std::optional<bool> ControlMark(std::string_view text) {
    // A text in neither list, such as "2", gives nullopt, which the caller reports as an error
    // instead of guessing.
    for (const char* yes : {"1", "yes", "y", "true", "t", "tie"})
        if (SameColumnName(text, yes)) return true;
    for (const char* no : {"", "0", "no", "n", "false", "f", "line"})
        if (SameColumnName(text, no)) return false;
    return std::nullopt;
}

// Holds the layout found in the header and the control mark of the current line. It keeps a
// reference to the options, which must outlive the parser and its copies.
class CsvParser : public LineDataParser {
public:
    CsvParser(LineDataBuilder& builder, const LineDataOptions& options)
        : builder_(&builder), options_(options) {}

    void Line(std::string_view text) override {
        if (TrimBlanks(text).empty()) return;
        if (!headerRead_) {
            SplitColumns(text, ',', columns_);
            ReadHeader();
            return;
        }
        // Columns after the last one used are not looked at.
        SplitColumns(text, ',', columns_, widest_ + 1);
        // With the last used column at index 4 a row needs 5 fields; this check is what makes the
        // indexing below stay in range.
        if (columns_.size() < widest_ + 1) {
            builder_->Fail("the row has " + std::to_string(columns_.size()) + " fields; it needs " +
                           std::to_string(widest_ + 1) + ": '" + QuotedExcerpt(text) + "'");
        }
        const std::string_view lineText = columns_[lineColumn_];
        // Without a control column every row counts as one of an ordinary line.
        bool control = false;
        if (controlColumn_) {
            const std::string_view markText = columns_[*controlColumn_];
            const auto mark = ControlMark(markText);
            if (!mark) {
                builder_->Fail("'" + QuotedExcerpt(markText) +
                               "' does not mark a control line (column " + controlName_ +
                               "): 1 or 0");
            }
            control = *mark;
        }
        // The mark belongs to the line, so its first row sets it and later rows must agree: "L10"
        // marked 1 and then 0 fails. The failing branch may read *controlColumn_ because without
        // that column both marks stay false and never differ.
        if (builder_->BeginLineWhenChanged(lineText, control, lineLabel_)) {
            currentMark_ = control;
        } else if (control != currentMark_) {
            builder_->Fail("the control mark '" + QuotedExcerpt(columns_[*controlColumn_]) +
                           "' differs from that of the earlier rows of line " +
                           std::string(lineText));
        }
        std::array<std::string_view, kPointValues> values;
        // In a survey without times the time index is still 0, so this reads the first column,
        // which is there in each row; MarkUntimed has told the builder.
        for (std::size_t k = 0; k < kPointValues; ++k) values[k] = columns_[pointColumns_[k]];
        // The day is set before the point is added, as it belongs to this row's time.
        SetRowDay(*builder_, dates_, columns_);
        builder_->AddPoint(values, pointNames_);
    }

    // Gives nothing until the header is read, because a piece from the middle of the file has no
    // header to find its columns by. The copy takes over the indexes and names and differs only in
    // its builder; it does not repeat MarkGeographic or MarkUntimed on `piece`.
    std::unique_ptr<LineDataParser> PieceCopy(LineDataBuilder& piece) const override {
        if (!headerRead_) return nullptr;
        auto copy = std::make_unique<CsvParser>(*this);
        copy->builder_ = &piece;
        return copy;
    }

    bool MayBeRow(std::string_view text) const override { return !TrimBlanks(text).empty(); }

private:
    // The column of a role: by position, or by the name given (by default the role's own).
    std::size_t Find(const char* role, std::string& name) {
        // A number is taken as a position before it is tried as a name: "3" means index 2, even if
        // some column is headed "3".
        const std::string given = ColumnOption(options_, role);
        if (const auto position = ColumnPosition(given)) {
            if (*position > columns_.size())
                builder_->Fail("the header has no column " + given + " (for " + role + ")");
            name = std::string(Unquoted(columns_[*position - 1]));
            return *position - 1;
        }
        name = given.empty() ? role : given;
        if (const auto k = Named(name)) return *k;
        builder_->Fail("the header has no column '" + name + "'");
    }

    // Where two columns share a name, the leftmost is taken.
    std::optional<std::size_t> Named(std::string_view name) const {
        for (std::size_t k = 0; k < columns_.size(); ++k)
            if (SameColumnName(Unquoted(columns_[k]), name)) return k;
        return std::nullopt;
    }

    // Longitude and latitude take x and y where neither is asked for nor found by name.
    bool FindGeographic() {
        if (!ColumnOption(options_, "x").empty() || !ColumnOption(options_, "y").empty() ||
            Named("x") || Named("y"))
            return false;
        std::array<std::optional<std::size_t>, 2> found;
        // The order of GeographicNames decides, not that of the columns: the first name that the
        // header holds wins.
        for (const PointValue value : {kX, kY}) {
            for (const std::string_view name : GeographicNames(value)) {
                if (!found[value]) found[value] = Named(name);
            }
        }
        // One of the pair alone is not enough; x and y are then looked up as usual, and their
        // absence is reported.
        if (!found[kX] || !found[kY]) return false;
        for (const PointValue value : {kX, kY}) {
            pointColumns_[value] = *found[value];
            pointNames_[value] = std::string(Unquoted(columns_[*found[value]]));
        }
        builder_->MarkGeographic();
        return true;
    }

    void ReadHeader() {
        lineColumn_ = Find("line", lineName_);
        lineLabel_ = "column " + lineName_;
        const bool geographic = FindGeographic();
        // A time column asked for but absent does not count as untimed: it goes on to Find, which
        // fails.
        for (std::size_t k = geographic ? std::size_t{kTime} : 0; k < kPointValues; ++k) {
            // A survey without a time channel is read without times unless one is asked for.
            if (k == kTime && ColumnOption(options_, "time").empty() && !Named("time")) {
                builder_->MarkUntimed();
                continue;
            }
            pointColumns_[k] = Find(kPointRoles[k], pointNames_[k]);
        }
        // A column named "control" marks the control lines unless another one is asked for.
        const bool named = std::any_of(columns_.begin(), columns_.end(), [](std::string_view c) {
            return SameColumnName(Unquoted(c), "control");
        });
        // Left empty when no control column is named or asked for; one asked for but absent is an
        // error.
        if (named || !ColumnOption(options_, "control").empty())
            controlColumn_ = Find("control", controlName_);
        // Timed() is settled only by the loop above, so the date columns must be looked up after
        // it.
        if (builder_->Timed()) {
            std::vector<std::string_view> names;
            for (const std::string_view column : columns_) names.push_back(Unquoted(column));
            dates_ = FindDateChannels(names, options_);
            if (!dates_.missing.empty())
                builder_->Fail("the header has no column '" + dates_.missing + "'");
        }
        widest_ = std::max({lineColumn_, controlColumn_.value_or(0), dates_.Widest()});
        widest_ = std::max(widest_, *std::max_element(pointColumns_.begin(), pointColumns_.end()));
        headerRead_ = true;
    }

    // A pointer, not a reference, so that PieceCopy can point the copy at another builder.
    LineDataBuilder* builder_;
    const LineDataOptions& options_;
    bool headerRead_ = false;
    std::size_t lineColumn_ = 0;
    std::string lineName_;
    std::optional<std::size_t> controlColumn_;
    std::string controlName_;
    std::array<std::size_t, kPointValues> pointColumns_{};
    std::array<std::string, kPointValues> pointNames_;
    DateChannels dates_;
    std::size_t widest_ = 0;
    bool currentMark_ = false;
    std::string lineLabel_;  // the line's column as the messages name it
    // Views into the line last split, valid only while that line is; names needed later are copied
    // into strings.
    std::vector<std::string_view> columns_;
};

// CSV with a header row; the first line that is not blank is the header.
class CsvFormat : public LineDataFormat {
public:
    std::string_view Description() const override {
        return "CSV with a header row (columns line, x, y, time, field)";
    }
    std::string_view Name() const override { return "CSV"; }
    std::vector<std::string> Suffixes() const override { return {"csv"}; }
    // A first line that neither starts with "/" nor is a "Line"/"Tie" line, and holds a comma.
    bool Recognises(std::string_view first) const override {
        // front() requires that `first` is not empty.
        return first.front() != '/' && !IsBlockLine(first) &&
               first.find(',') != std::string_view::npos;
    }
    std::unique_ptr<LineDataParser> MakeParser(LineDataBuilder& builder,
                                               const LineDataOptions& options,
                                               const std::filesystem::path&) const override {
        return std::make_unique<CsvParser>(builder, options);
    }
    void WriteWithColumns(const std::filesystem::path& input, const LineDataOptions&,
                          std::size_t points, const std::vector<AddedColumn>& columns,
                          const std::filesystem::path& output, Progress& progress,
                          ReplacedTextFile* pairedWith) const override {
        // The first line the classifier is called with is the names row and the rest are data
        // rows; the flag is captured by reference to last across calls.
        bool header = true;
        CopyWithColumns(
            input, points, columns, output, {',', "", false},
            [&header](std::size_t, std::string_view) {
                if (!header) return CopiedLine::Row;
                header = false;
                return CopiedLine::Names;
            },
            [](std::string_view, bool&) { return CopiedLine::Row; }, progress, pairedWith);
    }
};

}  // namespace

const LineDataFormat& CsvLineDataFormat() {
    // Built at the first call and kept until the program ends, so callers may hold the reference;
    // it has no state of its own to share.
    static const CsvFormat format;
    return format;
}

}  // namespace kraneol
