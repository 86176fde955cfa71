#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace kraneol {

// The characters of UTF-8 text (the report area's columns are counted in characters, not bytes:
// a Cyrillic heading takes two bytes a letter).
inline std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// `text` right-aligned in `width` characters, with at least one blank before it.
inline void AppendRight(std::string& line, std::string_view text, std::size_t width) {
    const std::size_t length = CharacterCount(text);
    line.append(length < width ? width - length : 1, ' ');
    line += text;
}

}  // namespace kraneol
