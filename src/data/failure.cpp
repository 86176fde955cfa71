#include "failure.h"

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
        if (characters == kQuotedCharacters) return std::string(text.substr(0, i)) + "…";
        ++characters;
    }
    return std::string(text);
}

std::string WithCleanUpFailure(std::string_view message, std::string_view cleanUp) {
    return ErrorBoxText(message) + " " + std::string(cleanUp);
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // An empty message has no last character to compare, so it is shown as it is.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

std::string ProgramTitle(std::string_view executablePath) {
    const std::size_t slash = executablePath.find_last_of("/\\");
    std::string_view name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    std::string title(name);
    // Only ASCII letters change case: the bytes of other characters are left as they are, so a
    // UTF-8 file name is never broken apart.
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

}  // namespace kraneol
