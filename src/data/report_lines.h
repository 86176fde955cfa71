#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kraneol {

// The lines of the report area: one text whose lines are separated by CR LF. Every line added by
// a command ends with CR LF; text that came from elsewhere (typed, loaded) may lack the final
// break. An empty last line (the text ends with a break) is not a line: "a\r\nb\r\n" has two.
class ReportLines {
public:
    void Clear();
    void Add(std::string_view line);
    std::size_t Count() const { return lines_.size(); }
    // Line i counted from 0, without its break; i must be below Count().
    const std::string& Get(std::size_t i) const { return lines_[i]; }

    // The whole text, lines joined with CR LF, with the final break when the text has one.
    std::string Text() const;
    // Replaces everything with `text`; CR LF, a lone CR and a lone LF each end a line (an LF that
    // directly follows a CR belongs to the same break).
    void SetText(std::string_view text);
    // Size in bytes of Text(), without building it.
    std::size_t TextSize() const;

    bool EndsWithBreak() const { return lines_.empty() || !lastUnterminated_; }
    // A change counter: grows with every change, so a view can tell whether to refresh.
    std::size_t Revision() const { return revision_; }

private:
    std::vector<std::string> lines_;
    bool lastUnterminated_ = false;
    std::size_t revision_ = 0;
};

}  // namespace kraneol
