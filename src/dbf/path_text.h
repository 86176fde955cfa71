#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kraneol {

// File names as the program's UTF-8 text. A std::string names a file in the system's narrow
// character set, which on Windows is the ANSI code page and cannot hold every name (a Cyrillic
// folder on an English system); these go through the Unicode form on every system.

// The file named by UTF-8 `text`.
std::filesystem::path PathFromText(std::string_view text);
// The name of `path` as UTF-8 text, for messages.
std::string PathText(const std::filesystem::path& path);

}  // namespace kraneol
