#include "report_lines.h"

namespace kraneol {

void ReportLines::Clear() {
    bytes_ = std::string();
    starts_ = {0};
    lastUnterminated_ = false;
    ++revision_;
}

void ReportLines::Add(std::string_view line) {
    bytes_.append(line);
    starts_.push_back(bytes_.size());
    lastUnterminated_ = false;
    ++revision_;
}

std::string ReportLines::Text() const {
    std::string text;
    text.reserve(TextSize());
    const std::size_t count = Count();
    for (std::size_t i = 0; i < count; ++i) {
        text += Line(i);
        if (i + 1 < count || !lastUnterminated_) text += "\r\n";
    }
    return text;
}

std::size_t ReportLines::TextSize() const {
    std::size_t size = bytes_.size() + 2 * Count();
    if (lastUnterminated_) size -= 2;
    return size;
}

void ReportLines::SetText(std::string_view text) { TakeText(std::string(text)); }

void ReportLines::TakeText(std::string&& text) {
    // The lines are counted first, so that the starts take exactly the memory they need; then
    // the breaks are squeezed out of the text in place.
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n' || (ch == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++lines;
    }
    const bool unterminated = !text.empty() && text.back() != '\n' && text.back() != '\r';
    if (unterminated) ++lines;

    std::vector<std::uint64_t> starts;
    starts.reserve(lines + 1);
    starts.push_back(0);
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            starts.push_back(out);
            ++i;
            if (ch == '\r' && i < text.size() && text[i] == '\n') ++i;
        } else {
            text[out++] = ch;
            ++i;
        }
    }
    if (unterminated) starts.push_back(out);
    text.resize(out);

    bytes_ = std::move(text);
    starts_ = std::move(starts);
    lastUnterminated_ = unterminated;
    ++revision_;
}

}  // namespace kraneol
