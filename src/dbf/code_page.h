#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kraneol {

// The character set of a table's text fields, converting between it and the program's UTF-8.
// Single-byte code pages convert through a 256-entry decode table and a reverse map, both built
// once per code page with iconv (the Windows code page functions on Windows); a UTF-8 table is
// copied as it is.
class CodePage {
public:
    // The code page for iconv's name ("CP1251", "UTF-8"); the object lives as long as the
    // program. Fails with kraneol::Error when iconv does not know the name.
    static const CodePage& Named(const std::string& iconvName);
    // The code page that a dBASE language driver byte stands for; unknown bytes and 0 give
    // cp1252.
    static const CodePage& ForLanguageDriver(std::uint8_t ldid);
    // iconv's name for the contents of a .cpg file ("1251", "CP1251", "ANSI 1251", "UTF-8",
    // "88591"), or nothing when the contents name no code page.
    static std::optional<std::string> NameFromCpg(std::string_view contents);

    const std::string& Name() const { return name_; }

    // Field bytes to UTF-8. A byte the code page does not define gives U+FFFD, and so does each
    // byte of a UTF-8 table that is not part of a well-formed character.
    std::string Decode(std::string_view bytes) const;
    // UTF-8 text to field bytes: at most `maxChars` characters and `maxBytes` bytes (a UTF-8
    // table never splits a character). A character the code page cannot hold is stored as "?",
    // as is a byte that is not valid UTF-8. Returns the bytes, not padded.
    std::string Encode(std::string_view text, std::size_t maxChars, std::size_t maxBytes) const;

private:
    explicit CodePage(std::string name);

    std::string name_;
    bool utf8_ = false;
    std::array<std::string, 256> decode_;  // byte -> UTF-8
    std::vector<std::uint8_t> encodeBmp_;  // code point (< 0x10000) -> byte, 0 when none
    std::array<bool, 0x80> keptAscii_{};   // ASCII characters stored as their own byte
};

// Whether `text` is well-formed UTF-8: no overlong form, surrogate or code point above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace kraneol
