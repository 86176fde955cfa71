#include "report_lines.h"

namespace kraneol {

void ReportLines::Clear() {
    lines_.clear();
    lastUnterminated_ = false;
    ++revision_;
}

void ReportLines::Add(std::string_view line) {
    lines_.emplace_back(line);
    lastUnterminated_ = false;
    ++revision_;
}

std::string ReportLines::Text() const {
    std::string text;
    text.reserve(TextSize());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i];
        if (i + 1 < lines_.size() || !lastUnterminated_) text += "\r\n";
    }
    return text;
}

std::size_t ReportLines::TextSize() const {
    std::size_t size = 0;
    for (const auto& line : lines_) size += line.size() + 2;
    if (lastUnterminated_) size -= 2;
    return size;
}

void ReportLines::SetText(std::string_view text) {
    lines_.clear();
    lastUnterminated_ = false;
    ++revision_;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines_.emplace_back(text.substr(start, i - start));
            ++i;
            if (ch == '\r' && i < text.size() && text[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        lines_.emplace_back(text.substr(start));
        lastUnterminated_ = true;
    }
}

}  // namespace kraneol
