#include "code_page.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace kraneol {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// One UTF-8 character at the start of `text`: its code point and length in bytes, or -1 and 1
// for a byte that does not begin a valid sequence.
std::pair<long, std::size_t> NextCodePoint(std::string_view text) {
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t length = 0;
    long cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        return {-1, 1};
    }
    if (text.size() < length) return {-1, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return {-1, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {-1, 1};
    return {cp, length};
}

#ifdef _WIN32

// The Windows code page number for iconv's name of a single-byte code page, 0 when unknown.
unsigned WindowsCodePage(const std::string& name) {
    const auto number = [](std::string_view digits) -> unsigned {
        if (digits.empty() || digits.size() > 5) return 0;
        unsigned value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return 0;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        return value;
    };
    if (name.rfind("CP", 0) == 0) return number(std::string_view(name).substr(2));
    if (name.rfind("ISO-8859-", 0) == 0) {
        const unsigned part = number(std::string_view(name).substr(9));
        return part >= 1 && part <= 15 ? 28590 + part : 0;
    }
    if (name == "KOI8-R") return 20866;
    if (name == "KOI8-U") return 21866;
    return 0;
}

// Every byte of the code page as UTF-8; an empty text for a byte it does not define. Fails with
// kraneol::Error when Windows does not know the code page or it is not a single-byte one.
std::array<std::string, 256> DecodeTable(const std::string& name) {
    const unsigned codePage = WindowsCodePage(name);
    CPINFO info{};
    if (codePage == 0 || !GetCPInfo(codePage, &info) || info.MaxCharSize != 1)
        throw Error("Unknown code page '" + name + "'");
    std::array<std::string, 256> table;
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        wchar_t wide[2];
        const int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, wide, 2);
        if (count != 1) continue;
        // Windows gives the bytes that a code page leaves undefined (0x98 of cp1251) the C1
        // control of the same number, where iconv has no character; only the ISO 8859 pages
        // really hold those controls.
        if (b >= 0x80 && wide[0] == static_cast<wchar_t>(b) && b < 0xA0 &&
            name.rfind("ISO-8859-", 0) != 0)
            continue;
        char out[8];
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide, 1, out, sizeof out, nullptr, nullptr);
        if (length > 0)
            table[static_cast<std::size_t>(b)].assign(out, static_cast<std::size_t>(length));
    }
    return table;
}

#else

// iconv's input pointer is `char**` in glibc and `const char**` in some other libraries.
template <typename InPointer>
std::size_t Convert(std::size_t (*convert)(iconv_t, InPointer, std::size_t*, char**, std::size_t*),
                    iconv_t cd, char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    return convert(cd, const_cast<InPointer>(in), inLeft, out, outLeft);
}

// Every byte of the code page as UTF-8; an empty text for a byte it does not define. Fails with
// kraneol::Error when iconv does not know the code page.
std::array<std::string, 256> DecodeTable(const std::string& name) {
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) throw Error("Unknown code page '" + name + "'");
    std::array<std::string, 256> table;
    for (int b = 0; b < 256; ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        Convert(iconv, cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t done = Convert(iconv, cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (done != static_cast<std::size_t>(-1) && inLeft == 0)
            table[static_cast<std::size_t>(b)].assign(out, static_cast<std::size_t>(outPtr - out));
    }
    iconv_close(cd);
    return table;
}

#endif

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const auto [cp, length] = NextCodePoint(text.substr(at));
        if (cp < 0) return false;
        at += length;
    }
    return true;
}

CodePage::CodePage(std::string name) : name_(std::move(name)) {
    utf8_ = name_ == "UTF-8";
    keptAscii_.fill(utf8_);
    if (utf8_) return;
    const std::array<std::string, 256> table = DecodeTable(name_);
    encodeBmp_.assign(0x10000, 0);
    for (int b = 255; b >= 0; --b) {
        const std::string& text = table[static_cast<std::size_t>(b)];
        if (text.empty()) {
            decode_[b] = std::string(kReplacement);
            continue;
        }
        decode_[b] = text;
        const auto [cp, length] = NextCodePoint(text);
        // Going down from 255 lets the lowest byte win where two bytes show one character.
        if (cp >= 0 && cp < 0x10000 && length == text.size())
            encodeBmp_[static_cast<std::size_t>(cp)] = static_cast<std::uint8_t>(b);
    }
    for (std::size_t c = 0; c < keptAscii_.size(); ++c)
        keptAscii_[c] = decode_[c].size() == 1 && decode_[c][0] == static_cast<char>(c);
}

const CodePage& CodePage::Named(const std::string& iconvName) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CodePage>> pages;
    const std::string key = Upper(iconvName);
    std::lock_guard lock(mutex);
    auto& page = pages[key];
    if (!page) {
        try {
            page.reset(new CodePage(key));
        } catch (...) {
            pages.erase(key);
            throw;
        }
    }
    return *page;
}

const CodePage& CodePage::ForLanguageDriver(std::uint8_t ldid) {
    const char* name = "CP1252";
    switch (ldid) {
        case 0x01:
            name = "CP437";
            break;
        case 0x02:
            name = "CP850";
            break;
        case 0x26:
        case 0x65:
            name = "CP866";
            break;
        case 0x64:
            name = "CP852";
            break;
        case 0xC8:
            name = "CP1250";
            break;
        case 0xC9:
            name = "CP1251";
            break;
        case 0xCA:
            name = "CP1254";
            break;
        case 0xCB:
            name = "CP1253";
            break;
        default:
            break;  // 0x03, 0x57 and the unknown ones: Windows ANSI
    }
    return Named(name);
}

std::optional<std::string> CodePage::NameFromCpg(std::string_view contents) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!contents.empty() && isBlank(contents.front())) contents.remove_prefix(1);
    while (!contents.empty() && isBlank(contents.back())) contents.remove_suffix(1);
    std::string name = Upper(contents);
    if (name.empty()) return std::nullopt;
    if (name.rfind("ANSI ", 0) == 0 || name.rfind("OEM ", 0) == 0)
        name = name.substr(name.find(' ') + 1);
    if (name == "UTF8" || name == "UTF-8" || name == "65001") return std::string("UTF-8");
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (name.size() == 5 && name.rfind("8859", 0) == 0) return "ISO-8859-" + name.substr(4);
        return "CP" + name;
    }
    return name;
}

std::string CodePage::Decode(std::string_view bytes) const {
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(bytes);
    std::string out;
    if (utf8_) {
        // A field of a UTF-8 table may still hold another writer's single-byte text, or a
        // character cut at the field's end.
        out.reserve(bytes.size());
        for (std::size_t at = 0; at < bytes.size();) {
            const auto [cp, length] = NextCodePoint(bytes.substr(at));
            if (cp < 0)
                out += kReplacement;
            else
                out += bytes.substr(at, length);
            at += length;
        }
        return out;
    }
    out.reserve(bytes.size() * 2);
    for (char c : bytes) out += decode_[static_cast<unsigned char>(c)];
    return out;
}

std::string CodePage::Encode(std::string_view text, std::size_t maxChars,
                             std::size_t maxBytes) const {
    // A text of characters the code page keeps as their ASCII bytes (most texts): its first bytes.
    const std::size_t kept = std::min({text.size(), maxChars, maxBytes});
    std::size_t ascii = 0;
    while (ascii < kept && static_cast<unsigned char>(text[ascii]) < 0x80 &&
           keptAscii_[static_cast<unsigned char>(text[ascii])])
        ++ascii;
    if (ascii == kept) return std::string(text.substr(0, kept));
    std::string out;
    std::size_t at = 0;
    for (std::size_t n = 0; n < maxChars && at < text.size(); ++n) {
        const auto [cp, length] = NextCodePoint(text.substr(at));
        if (utf8_) {
            const std::string bytes =
                cp < 0 ? std::string("?") : std::string(text.substr(at, length));
            if (out.size() + bytes.size() > maxBytes) break;
            out += bytes;
        } else {
            if (out.size() >= maxBytes) break;
            char byte = '?';
            if (cp >= 0 && cp < 0x80 && decode_[static_cast<std::size_t>(cp)].size() == 1 &&
                decode_[static_cast<std::size_t>(cp)][0] == static_cast<char>(cp))
                byte = static_cast<char>(cp);
            else if (cp > 0 && cp < 0x10000 && encodeBmp_[static_cast<std::size_t>(cp)] != 0)
                byte = static_cast<char>(encodeBmp_[static_cast<std::size_t>(cp)]);
            out += byte;
        }
        at += length;
    }
    return out;
}

}  // namespace kraneol
