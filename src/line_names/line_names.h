#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kraneol {

// The names of a survey's lines as its files write them ("FL1-1", "1003.01"), by the number each
// line is known by where only a number fits (KG and GALS of the crossings table). A line whose
// name is the plain text of its number has no entry: a survey of numbered lines has no names.
class LineNames {
public:
    using Entry = std::pair<std::int32_t, std::string>;

    LineNames() = default;
    // Of each number, the first entry counts; an entry whose name is the plain text of its number
    // is left out.
    explicit LineNames(std::vector<Entry> entries);

    // The name of `number`; none when the line is shown by its number.
    const std::string* Find(std::int32_t number) const;
    bool Empty() const { return entries_.empty(); }
    // In the order of their numbers.
    const std::vector<Entry>& Entries() const { return entries_; }

    bool operator==(const LineNames&) const = default;

private:
    std::vector<Entry> entries_;
};

// The name a line is shown by in every report, table, message and picture: its name when it has
// one, otherwise its number.
std::string LineName(const LineNames& names, std::int32_t number);

// The numbers of a survey's lines given their distinct names in the order they first come. When
// every name is of the form [L|T]digits[.version] (a letter L or T in either case, 1 to 9 digits,
// optionally "." and more digits) and those digits give every name a number of its own, each
// line takes that number ("L1010.1" 1010, "T9010" 9010, "1003.01" 1003, "12" 12); otherwise the
// lines are numbered 1, 2, 3 ... in the order of their names.
std::vector<std::int32_t> NumbersOfLineNames(const std::vector<std::string>& names);

// A whole number of 1 to 9 digits and nothing else (a line number, the digits of a date).
std::optional<std::int32_t> ParseLineNumber(std::string_view text);

// The number a name of the form [L|T]digits[.version] stands for; none for any other name.
std::optional<std::int32_t> NumberInLineName(std::string_view name);

// Whether `name` can name a line: not empty, and no control character (a tab, a line break).
bool IsLineName(std::string_view name);

// Whether `listed` (an item of a list of lines the user typed) names the line `name`: the same
// text, or the same number written with other leading zeros ("012" for "12").
bool ListedLineName(std::string_view listed, std::string_view name);

// The file of names beside the crossings table, so that a later command on the table shows them.
inline constexpr const char* kLineNamesFile = "Cross_names.txt";

// The text of the names file: a first line that says what it is, then one line per entry, its
// number, a tab and its name, each ended with "\n".
std::string LineNamesFileText(const LineNames& names);
// The names that a names file's text holds; none when the text is not a whole names file (a
// damaged file shows the lines by their numbers rather than by wrong names).
LineNames ParseLineNamesFile(std::string_view text);
// The names of the file `path`; none when it is missing, unreadable or damaged.
LineNames ReadLineNamesFile(const std::filesystem::path& path);

}  // namespace kraneol
