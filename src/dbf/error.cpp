/*
 * Prepares text for error messages by making NUL bytes visible and shortening long quotations.
 */
#include "error.h"

namespace kraneol {

std::string Error::WithoutNul(const std::string& message) {
    if (message.find('\0') == std::string::npos) return message;
    std::string shown;
    for (const char ch : message) {
        if (ch == '\0')
            shown += "\u2400";
        else
            shown += ch;
    }
    return shown;
}

std::string QuotedExcerpt(std::string_view text) {
    // Counted in UTF-8 characters: a continuation byte (10xxxxxx) does not start one.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Cuts only where character 201 starts, so a text of exactly 200 stays whole and no
        // multi-byte UTF-8 character is split.
        if (characters == kQuotedCharacters) return std::string(text.substr(0, i)) + "…";
        ++characters;
    }
    return std::string(text);
}

}  // namespace kraneol
