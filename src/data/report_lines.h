#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progress.h"

namespace kraneol {

// A place in the lines: line `line` counted from 0 and `column` bytes into it.
struct TextPlace {
    std::size_t line = 0;
    std::size_t column = 0;
    friend bool operator==(const TextPlace&, const TextPlace&) = default;
    friend auto operator<=>(const TextPlace&, const TextPlace&) = default;
};

// The lines of the report area: one text whose lines are separated by CR LF. Every line added by
// a command ends with CR LF; text that came from elsewhere (typed, loaded) may lack the final
// break. An empty last line (the text ends with a break) is not a line: "a\r\nb\r\n" has two.
//
// Held compactly, for files of hundreds of megabytes: the lines' bytes one after another in one
// buffer, without their breaks, and where each line starts (8 bytes a line).
class ReportLines {
public:
    void Clear();
    void Add(std::string_view line);
    std::size_t Count() const { return starts_.size() - 1; }
    // Line i counted from 0, without its break; i must be below Count(). Line() is a view into
    // the area, valid until the next change.
    std::string Get(std::size_t i) const { return std::string(Line(i)); }
    std::string_view Line(std::size_t i) const {
        return std::string_view(bytes_).substr(
            static_cast<std::size_t>(starts_[i]),
            static_cast<std::size_t>(starts_[i + 1] - starts_[i]));
    }

    // The whole text, lines joined with CR LF, with the final break when the text has one.
    std::string Text() const;
    // Replaces everything with `text`; CR LF, a lone CR and a lone LF each end a line (an LF that
    // directly follows a CR belongs to the same break).
    void SetText(std::string_view text);
    // The same, taking over the caller's buffer, so that a loaded file is not held twice.
    // `progress` counts the bytes gone through (twice over: counting the lines, then splitting
    // them); a stop there leaves the lines as they were.
    void TakeText(std::string&& text, Progress& progress = Progress::None());
    // Size in bytes of Text(), without building it.
    std::size_t TextSize() const;

    bool EndsWithBreak() const { return Count() == 0 || !lastUnterminated_; }
    // Editing in place, for a view that edits the lines without a copy of the text. The lines
    // are taken as joined with "\n"; the final break stays as it was. An empty area is edited as
    // one empty line.
    //
    // The text from `from` to `to` (from <= to, both within the lines).
    std::string TextBetween(TextPlace from, TextPlace to) const;
    // Replaces the text from `from` to `to` with `text`, in which CR LF, a lone CR and a lone LF
    // each break a line; returns the place just after the inserted text. Costs the moving of
    // the bytes and the line starts after `from`, not a rebuild of the area. When the last line
    // of a text without its final break is emptied, the text ends with a break instead.
    TextPlace Replace(TextPlace from, TextPlace to, std::string_view text);

    // Takes the lines of `earlier` (a copy kept before a command) back, as one more change.
    void Restore(ReportLines&& earlier);

    // A copy keeps the revision; an assignment is a change like any other: its revision is past
    // both the one replaced and the one assigned, so that a report made apart and assigned to
    // the session's never looks unchanged to a view that showed the old one.
    ReportLines() = default;
    ReportLines(const ReportLines&) = default;
    ReportLines(ReportLines&&) noexcept = default;
    ReportLines& operator=(const ReportLines& other);
    ReportLines& operator=(ReportLines&& other) noexcept;

    // A change counter: grows with every change, so a view can tell whether to refresh.
    std::size_t Revision() const { return revision_; }

private:
    // Replaces lines [first, end) with `pieces`.
    void SpliceLines(std::size_t first, std::size_t end,
                     const std::vector<std::string_view>& pieces);

    std::string bytes_;                        // the lines without their breaks
    std::vector<std::uint64_t> starts_ = {0};  // line i is [starts_[i], starts_[i + 1])
    bool lastUnterminated_ = false;
    std::size_t revision_ = 0;
};

}  // namespace kraneol
