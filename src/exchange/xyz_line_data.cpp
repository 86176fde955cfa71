/*
 * Reads the XYZ layout line by line and passes what it finds to a LineDataBuilder: a "Line" or
 * "Tie" line begins a block, and a row after it adds a point. The options say which column holds
 * which role, as a 1-based position or as a name, and names are looked up in the "/" comments
 * ahead of the first row. That choice is settled at the first row and then stays fixed.
 * XyzColumnsNamed does the lookup without parser state, so other code can recognise a naming
 * comment by the same rule.
 */
#include <algorithm>
#include <optional>

#include "dbf/dbf.h"
#include "line_data_parser.h"

namespace kraneol {
namespace {

constexpr std::array<const char*, kPointValues> kXyzRoles = {"x", "y", "time", "field"};
constexpr std::array<const char*, kPointValues> kXyzNames = {"X", "Y", "TIME", "FIELD"};

// Keeps the builder and the options by reference, so both must outlive the parser.
class XyzParser : public LineDataParser {
public:
    XyzParser(LineDataBuilder& builder, const LineDataOptions& options)
        : builder_(builder), options_(options) {
        for (std::size_t k = 0; k < kPointValues; ++k) {
            const std::string given = ColumnOption(options, kXyzRoles[k]);
            // Position 5 is stored as index 4. A role without an option also counts as asked for
            // by name, under its default name, so that a comment can move it.
            if (const auto position = ColumnPosition(given)) {
                positions_[k] = *position - 1;
                names_[k] = "column " + given;
            } else {
                names_[k] = given.empty() ? kXyzNames[k] : given;
                byName_ = true;
            }
        }
    }

    void Line(std::string_view text) override {
        const std::string_view trimmed = TrimBlanks(text);
        if (trimmed.empty()) return;
        if (trimmed.front() == '/') {
            // The last matching comment before the first row wins; once a row has fixed the
            // columns, comments are passed over.
            if (!resolved_) TakeNamingComment(trimmed.substr(1));
            return;
        }
        // A "Line"/"Tie" line has two words; a row is split no further than its last column used.
        constexpr std::size_t kBlockWords = 3;
        SplitColumns(trimmed, 0, columns_, std::max(kBlockWords, widest_ + 1));
        if (SameColumnName(columns_[0], "line") || SameColumnName(columns_[0], "tie")) {
            BeginBlock(trimmed);
            return;
        }
        if (!builder_.HasLine())
            builder_.Fail("a row before the first \"Line\" or \"Tie\" line: '" +
                          QuotedExcerpt(trimmed) + "'");
        if (!resolved_) {
            // Resolve can change widest_, so the row is split again: with the field in the sixth
            // column widest_ goes from 3 to 5, and the first split may have stopped too early.
            Resolve();
            SplitColumns(trimmed, 0, columns_, widest_ + 1);
        }
        if (columns_.size() < widest_ + 1) {
            builder_.Fail("the row has " + std::to_string(columns_.size()) + " columns; it needs " +
                          std::to_string(widest_ + 1) + ": '" + QuotedExcerpt(trimmed) + "'");
        }
        std::array<std::string_view, kPointValues> values;
        for (std::size_t k = 0; k < kPointValues; ++k) values[k] = columns_[positions_[k]];
        builder_.AddPoint(values, names_);
    }

private:
    void BeginBlock(std::string_view trimmed) {
        const auto number = columns_.size() == 2 ? ParseLineNumber(columns_[1]) : std::nullopt;
        if (!number) {
            builder_.Fail("'" + QuotedExcerpt(trimmed) +
                          "' does not start a line: \"Line\" or \"Tie\" and a whole line number "
                          "of 1 to 9 digits");
        }
        builder_.BeginLine(*number, SameColumnName(columns_[0], "tie"));
    }

    // A comment that lists every column asked for by name names the columns.
    void TakeNamingComment(std::string_view comment) {
        if (const auto found = XyzColumnsNamed(comment, options_)) {
            positions_ = *found;
            named_ = true;
        }
    }

    void Resolve() {
        // With only the time given, as position 6, and no naming comment, x, y and field are read
        // from columns 1, 2 and 4.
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
                builder_.Fail("no comment line before the first row names the columns " + asked);
        }
        widest_ = *std::max_element(positions_.begin(), positions_.end());
        resolved_ = true;
    }

    LineDataBuilder& builder_;
    const LineDataOptions& options_;
    std::array<std::size_t, kPointValues> positions_{0, 1, 2, 3};
    std::array<std::string, kPointValues> names_;
    bool byName_ = false;
    bool named_ = false;
    bool resolved_ = false;
    // The highest 0-based index in use; a row needs one column more than this.
    std::size_t widest_ = 3;
    // Views into the text passed to Line, good only during that call.
    std::vector<std::string_view> columns_;
};

}  // namespace

// The result is 0-based, counted in the words after the slash: with default names, "X Y FID TIME
// FIELD" gives 0, 1, 3, 4. Of two equal names the first counts, and one missing name rejects the
// comment.
std::optional<std::array<std::size_t, kPointValues>> XyzColumnsNamed(
    std::string_view comment, const LineDataOptions& options) {
    std::array<std::size_t, kPointValues> found{0, 1, 2, 3};
    std::vector<std::string_view> words;
    SplitColumns(TrimBlanks(comment), 0, words);
    bool byName = false;
    for (std::size_t k = 0; k < kPointValues; ++k) {
        const std::string given = ColumnOption(options, kXyzRoles[k]);
        if (const auto position = ColumnPosition(given)) {
            found[k] = *position - 1;
            continue;
        }
        byName = true;
        const std::string name = given.empty() ? kXyzNames[k] : given;
        const auto at = std::find_if(words.begin(), words.end(),
                                     [&](std::string_view w) { return SameColumnName(w, name); });
        if (at == words.end()) return std::nullopt;
        found[k] = static_cast<std::size_t>(at - words.begin());
    }
    // With a position given for every role there is nothing to look up, so no comment counts as
    // naming the columns.
    if (!byName) return std::nullopt;
    return found;
}

std::unique_ptr<LineDataParser> MakeXyzParser(LineDataBuilder& builder,
                                              const LineDataOptions& options) {
    return std::make_unique<XyzParser>(builder, options);
}

}  // namespace kraneol
