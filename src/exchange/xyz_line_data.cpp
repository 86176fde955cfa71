#include <algorithm>
#include <optional>

#include "dbf/dbf.h"
#include "line_data_parser.h"
#include "text_line_source.h"

namespace kraneol {
namespace {

constexpr std::array<const char*, kPointValues> kXyzRoles = {"x", "y", "time", "field"};
constexpr std::array<const char*, kPointValues> kXyzNames = {"X", "Y", "TIME", "FIELD"};

// The column that carries the line's name in a file without blocks, by default.
constexpr const char* kXyzLineName = "LINE";

// The 0-based positions of x, y, time and field that an XYZ comment (the text after its "/")
// names, whether it names a time, and the position of the line's column when it names one (LINE,
// or the column given for the role "line"). A comment names the columns when it lists every
// column asked for by name, the time excepted while no time column is asked for (a survey without
// a time channel); none otherwise, or when every column is asked for by position. Of the comments
// before the first row, the last that names them does.
struct XyzColumns {
    std::array<std::size_t, kPointValues> positions{0, 1, 2, 3};
    bool timed = true;
    DateChannels dates;
    std::optional<std::size_t> line;
};

// The position of the first of `words` that is `name` (in any letter case); none when none is.
std::optional<std::size_t> PositionOfName(const std::vector<std::string_view>& words,
                                          std::string_view name) {
    const auto at = std::find_if(words.begin(), words.end(),
                                 [&](std::string_view w) { return SameColumnName(w, name); });
    if (at == words.end()) return std::nullopt;
    return static_cast<std::size_t>(at - words.begin());
}

std::optional<XyzColumns> XyzColumnsNamed(std::string_view comment,
                                          const LineDataOptions& options) {
    XyzColumns found;
    std::vector<std::string_view> words;
    SplitColumns(TrimBlanks(comment), 0, words);
    {
        const std::string given = ColumnOption(options, "line");
        found.line = PositionOfName(words, given.empty() ? kXyzLineName : given);
    }
    bool byName = false;
    for (std::size_t k = 0; k < kPointValues; ++k) {
        const std::string given = ColumnOption(options, kXyzRoles[k]);
        if (const auto position = ColumnPosition(given)) {
            found.positions[k] = *position - 1;
            continue;
        }
        byName = true;
        const auto at = PositionOfName(words, given.empty() ? kXyzNames[k] : given);
        if (!at) {
            if (k != kTime || !given.empty()) return std::nullopt;
            found.timed = false;
            found.positions[k] = 0;  // not looked at
            continue;
        }
        found.positions[k] = *at;
    }
    if (!byName) return std::nullopt;
    // A comment of X, Y, another name and FIELD in the order of a file that names no columns is
    // read by position, its third column the time, as it always was; the line's column there is
    // the line, not a time.
    if (!found.timed && found.positions[kX] == 0 && found.positions[kY] == 1 &&
        found.positions[kField] == 3 && found.line != std::size_t{2})
        return std::nullopt;
    if (found.timed) found.dates = FindDateChannels(words, options);
    return found;
}

class XyzParser : public LineDataParser {
public:
    XyzParser(LineDataBuilder& builder, const LineDataOptions& options)
        : builder_(&builder), options_(options) {
        for (std::size_t k = 0; k < kPointValues; ++k) {
            const std::string given = ColumnOption(options, kXyzRoles[k]);
            if (const auto position = ColumnPosition(given)) {
                positions_[k] = *position - 1;
                names_[k] = "column " + given;
            } else {
                names_[k] = given.empty() ? kXyzNames[k] : given;
                byName_ = true;
            }
        }
        const std::string line = ColumnOption(options, "line");
        if (const auto position = ColumnPosition(line)) {
            lineColumn_ = *position - 1;
            lineByPosition_ = true;
            lineLabel_ = "column " + line;
        }
    }

    void Line(std::string_view text) override {
        const std::string_view trimmed = TrimBlanks(text);
        if (trimmed.empty()) return;
        if (trimmed.front() == '/') {
            if (!resolved_) TakeNamingComment(trimmed.substr(1));
            return;
        }
        // A block's line has two words; a row is split no further than its last column used.
        constexpr std::size_t kBlockWords = 3;
        SplitColumns(trimmed, 0, columns_, std::max(kBlockWords, widest_ + 1));
        if (const XyzBlock block = XyzBlockOf(trimmed); block != XyzBlock::None) {
            BeginBlock(trimmed, block);
            return;
        }
        if (skipping_) return;
        // Without blocks, a column named LINE (or given for the role "line") carries the line.
        const bool lineInColumn = !blocks_ && lineColumn_;
        if (!lineInColumn && !builder_->HasLine())
            builder_->Fail("a row before the first \"Line\" or \"Tie\" line: '" +
                           QuotedExcerpt(trimmed) + "'" + unnamedColumns_);
        if (!resolved_) {
            Resolve();
            SplitColumns(trimmed, 0, columns_, widest_ + 1);
        }
        if (columns_.size() < widest_ + 1) {
            builder_->Fail("the row has " + std::to_string(columns_.size()) +
                           " columns; it needs " + std::to_string(widest_ + 1) + ": '" +
                           QuotedExcerpt(trimmed) + "'");
        }
        if (lineInColumn) builder_->BeginLineWhenChanged(columns_[*lineColumn_], false, lineLabel_);
        std::array<std::string_view, kPointValues> values;
        for (std::size_t k = 0; k < kPointValues; ++k) values[k] = columns_[positions_[k]];
        SetRowDay(*builder_, dates_, columns_);
        builder_->AddPoint(values, names_);
    }

    // After the first row: comments no longer name the columns.
    std::unique_ptr<LineDataParser> PieceCopy(LineDataBuilder& piece) const override {
        if (!resolved_) return nullptr;
        auto copy = std::make_unique<XyzParser>(*this);
        copy->builder_ = &piece;
        copy->skipping_ = false;
        copy->piece_ = true;
        return copy;
    }

    bool MayBeRow(std::string_view text) const override {
        const std::string_view trimmed = TrimBlanks(text);
        return !trimmed.empty() && trimmed.front() != '/' && XyzBlockOf(trimmed) == XyzBlock::None;
    }

private:
    void BeginBlock(std::string_view trimmed, XyzBlock block) {
        if (columns_.size() != 2 || !IsLineName(columns_[1])) {
            builder_->Fail("'" + QuotedExcerpt(trimmed) +
                           "' does not start a line: \"Line\", \"Tie\" or another block word and "
                           "the line's name");
        }
        // The first block ends the reading of lines from a column: the pieces after this one
        // would not know it.
        if (piece_ && !blocks_) builder_->Fail("a block after rows of lines in a column");
        blocks_ = true;
        skipping_ = block == XyzBlock::Skipped;
        if (skipping_) {
            builder_->SkipBlock();
            return;
        }
        builder_->BeginLine(columns_[1], block == XyzBlock::Control);
    }

    // A comment that lists every column asked for by name names the columns.
    void TakeNamingComment(std::string_view comment) {
        if (const auto found = XyzColumnsNamed(comment, options_)) {
            positions_ = found->positions;
            timed_ = found->timed;
            dates_ = found->dates;
            named_ = true;
            if (lineByPosition_) return;
            lineColumn_ = found->line;
            const std::string given = ColumnOption(options_, "line");
            lineLabel_ = "column " + (given.empty() ? std::string(kXyzLineName) : given);
            unnamedColumns_.clear();
        } else {
            unnamedColumns_ = UnnamedColumns(comment);
        }
    }

    // Of a comment that names the line's column but not every other column asked for (an export
    // whose columns have names of their own, "UTM-X", "COMPMAG1"): what the message of a row
    // without a line says of it; empty for any other comment.
    std::string UnnamedColumns(std::string_view comment) const {
        std::vector<std::string_view> words;
        SplitColumns(TrimBlanks(comment), 0, words);
        const auto named = [&](const std::string& name) {
            return PositionOfName(words, name).has_value();
        };
        const std::string line = ColumnOption(options_, "line");
        if (!named(line.empty() ? kXyzLineName : line)) return {};
        std::string missing;
        std::string roles;
        for (std::size_t k = 0; k < kPointValues; ++k) {
            const std::string given = ColumnOption(options_, kXyzRoles[k]);
            if (ColumnPosition(given) || k == kTime) continue;
            const std::string name = given.empty() ? kXyzNames[k] : given;
            if (named(name)) continue;
            missing += (missing.empty() ? "" : ", ") + name;
            roles += (roles.empty() ? "" : ",") + std::string(kXyzRoles[k]) + "=NAME";
        }
        if (missing.empty()) return {};
        return "; the comment line names the column " + (line.empty() ? kXyzLineName : line) +
               " but no column " + missing + ": name them with --columns " + roles;
    }

    void Resolve() {
        if (byName_ && !named_) {
            // Names asked for must be found; the roles left to their own names are read by
            // position, as in a file that names no columns.
            std::string asked;
            for (std::size_t k = 0; k < kPointValues; ++k) {
                const std::string given = ColumnOption(options_, kXyzRoles[k]);
                if (given.empty()) {
                    positions_[k] = k;
                } else if (!ColumnPosition(given)) {
                    asked += (asked.empty() ? "" : ", ") + given;
                }
            }
            if (!asked.empty())
                builder_->Fail("no comment line before the first row names the columns " + asked);
        }
        if (!timed_) builder_->MarkUntimed();
        const bool datesAsked = !ColumnOption(options_, "date").empty() ||
                                !ColumnOption(options_, "year").empty() ||
                                !ColumnOption(options_, "day").empty();
        if (timed_ && datesAsked && !named_)
            builder_->Fail("no comment line before the first row names the columns of the date");
        if (!dates_.missing.empty())
            builder_->Fail("the comment line that names the columns has no column " +
                           dates_.missing);
        widest_ = dates_.Widest();
        for (std::size_t k = 0; k < kPointValues; ++k)
            if (k != kTime || timed_) widest_ = std::max(widest_, positions_[k]);
        if (lineColumn_) widest_ = std::max(widest_, *lineColumn_);
        resolved_ = true;
    }

    LineDataBuilder* builder_;
    const LineDataOptions& options_;
    std::array<std::size_t, kPointValues> positions_{0, 1, 2, 3};
    std::array<std::string, kPointValues> names_;
    bool byName_ = false;
    bool named_ = false;
    bool timed_ = true;
    DateChannels dates_;
    bool resolved_ = false;
    bool blocks_ = false;         // the file starts its lines with blocks
    bool skipping_ = false;       // in a block that holds no line of the survey
    bool piece_ = false;          // a copy that reads a piece of the file
    std::string unnamedColumns_;  // UnnamedColumns of the last comment that named no columns
    std::optional<std::size_t> lineColumn_;  // the column of the line in a file without blocks
    bool lineByPosition_ = false;
    std::string lineLabel_;
    // The highest 0-based index in use; a row needs one column more than this.
    std::size_t widest_ = 3;
    // Views into the text passed to Line, good only during that call.
    std::vector<std::string_view> columns_;
};

// The line of the comment that names the columns, as the reader takes it (the last such before
// the first row); 0 when none does.
std::size_t NamingCommentLine(const std::filesystem::path& input, const LineDataOptions& options) {
    TextLineSource lines(input);
    std::string_view text;
    std::size_t namingLine = 0;
    while (lines.Next(text)) {
        const std::string_view trimmed = TrimBlanks(WithoutByteOrderMark(text, lines.LineNumber()));
        if (trimmed.empty()) continue;
        if (trimmed.front() == '/') {
            if (XyzColumnsNamed(trimmed.substr(1), options)) namingLine = lines.LineNumber();
            continue;
        }
        if (!IsBlockLine(trimmed)) break;
    }
    return namingLine;
}

// What a line other than the comment that names the columns is to a copy.
CopiedLine KindOfLine(std::string_view trimmed, bool& passingOver) {
    if (trimmed.front() == '/') return CopiedLine::Other;
    const XyzBlock block = XyzBlockOf(trimmed);
    if (block != XyzBlock::None) {
        passingOver = block == XyzBlock::Skipped;
        return CopiedLine::Other;
    }
    return passingOver ? CopiedLine::Other : CopiedLine::Row;
}

// The XYZ exchange layout: "/" comments, "Line NNN"/"Tie NNN" blocks, whitespace-separated rows.
class XyzFormat : public LineDataFormat {
public:
    std::string_view Description() const override {
        return "the XYZ exchange layout (\"/\" comments, a comment that lists the column names "
               "names them; blocks \"Line NNN\" of survey lines and \"Tie NNN\" of control "
               "lines; rows X Y TIME FIELD separated by blanks)";
    }
    std::string_view Name() const override { return "XYZ"; }
    std::vector<std::string> Suffixes() const override { return {"xyz", "txt"}; }
    // Any text that is not CSV: a comment, a block, or a first line without a comma.
    bool Recognises(std::string_view first) const override {
        return first.front() == '/' || IsBlockLine(first) ||
               first.find(',') == std::string_view::npos;
    }
    std::unique_ptr<LineDataParser> MakeParser(LineDataBuilder& builder,
                                               const LineDataOptions& options,
                                               const std::filesystem::path&) const override {
        return std::make_unique<XyzParser>(builder, options);
    }
    // Two passes: the first finds the comment that names the columns, the second writes.
    void WriteWithColumns(const std::filesystem::path& input, const LineDataOptions& options,
                          std::size_t points, const std::vector<AddedColumn>& columns,
                          const std::filesystem::path& output, Progress& progress,
                          ReplacedTextFile* pairedWith) const override {
        const std::size_t namingLine = NamingCommentLine(input, options);
        CopyWithColumns(
            input, points, columns, output, {' ', "*", true},
            [namingLine, skipping = false](std::size_t number, std::string_view trimmed) mutable {
                if (trimmed.front() == '/' && number == namingLine) return CopiedLine::Names;
                return KindOfLine(trimmed, skipping);
            },
            KindOfLine, progress, pairedWith);
    }
};

}  // namespace

const LineDataFormat& XyzLineDataFormat() {
    static const XyzFormat format;
    return format;
}

}  // namespace kraneol
