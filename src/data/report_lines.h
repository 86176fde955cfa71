#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kraneol {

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
    void TakeText(std::string&& text);
    // Size in bytes of Text(), without building it.
    std::size_t TextSize() const;

    bool EndsWithBreak() const { return Count() == 0 || !lastUnterminated_; }
    // A change counter: grows with every change, so a view can tell whether to refresh.
    std::size_t Revision() const { return revision_; }

private:
    std::string bytes_;                        // the lines without their breaks
    std::vector<std::uint64_t> starts_ = {0};  // line i is [starts_[i], starts_[i + 1])
    bool lastUnterminated_ = false;
    std::size_t revision_ = 0;
};

}  // namespace kraneol
