/*
 * Ties the numbers of survey lines to the names they are shown by, and carries that table to and
 * from a tab-separated text. LineNames keeps its entries sorted by number, one for each number:
 * its constructor sets this order up and the binary search in Find depends on it. In the other
 * direction NumberInLineName cuts a name down to digits for ParseLineNumber, and
 * NumbersOfLineNames uses those numbers for the whole list or for none of it. Reading is just as
 * strict: a line that does not parse gives an empty table, not a partial one.
 */
#include "line_names.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kraneol {
namespace {

constexpr std::string_view kFileHeading = "Kraneol line names";
constexpr std::size_t kMostDigits = 9;  // every number of 9 digits fits in 32 bits

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int32_t> ParseLineNumber(std::string_view digits) {
    // The length is checked before the arithmetic, so the sum below stays at 999999999 or less and
    // cannot overflow. Leading zeros count as digits too: "0000000012" is refused.
    if (digits.empty() || digits.size() > kMostDigits) return std::nullopt;
    std::int32_t number = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

LineNames::LineNames(std::vector<Entry> entries) : entries_(std::move(entries)) {
    const auto byNumber = [](const Entry& a, const Entry& b) { return a.first < b.first; };
    // The sort must be stable: std::unique keeps the first of each run, so entries of one number
    // have to stay in the order given. (7, "B"), (7, "A") leaves "B".
    if (!std::is_sorted(entries_.begin(), entries_.end(), byNumber))
        std::stable_sort(entries_.begin(), entries_.end(), byNumber);
    const auto last =
        std::unique(entries_.begin(), entries_.end(),
                    [](const Entry& a, const Entry& b) { return a.first == b.first; });
    entries_.erase(last, entries_.end());
    // Comes after the duplicates are gone: of (12, "12"), (12, "FL1") the first wins and is then
    // dropped, so 12 has no name. The other way round "FL1" would survive.
    std::erase_if(entries_, [](const Entry& e) { return e.second == std::to_string(e.first); });
    entries_.shrink_to_fit();
}

const std::string* LineNames::Find(std::int32_t number) const {
    // The search may stop at a larger number, hence the test for equality. The pointer returned
    // leads into entries_ and is good only while this object lives unchanged.
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), number,
                                     [](const Entry& e, std::int32_t n) { return e.first < n; });
    return at != entries_.end() && at->first == number ? &at->second : nullptr;
}

std::string LineName(const LineNames& names, std::int32_t number) {
    const std::string* name = names.Find(number);
    return name != nullptr ? *name : std::to_string(number);
}

std::optional<std::int32_t> NumberInLineName(std::string_view name) {
    if (!name.empty() &&
        (name.front() == 'L' || name.front() == 'l' || name.front() == 'T' || name.front() == 't'))
        name.remove_prefix(1);
    // The first point splits the name, so a second one lands in the version and fails the digit
    // test: "1003.01.2" has no number. "L.5" leaves nothing before the point and fails in
    // ParseLineNumber.
    const std::size_t point = name.find('.');
    if (point != std::string_view::npos) {
        const std::string_view version = name.substr(point + 1);
        if (version.empty() || !std::all_of(version.begin(), version.end(), IsDigit))
            return std::nullopt;
        name = name.substr(0, point);
    }
    return ParseLineNumber(name);
}

std::vector<std::int32_t> NumbersOfLineNames(const std::vector<std::string>& names) {
    std::vector<std::int32_t> numbers;
    numbers.reserve(names.size());
    for (const std::string& name : names) {
        const auto number = NumberInLineName(name);
        if (!number) break;
        numbers.push_back(*number);
    }
    if (numbers.size() == names.size()) {
        // A copy is sorted to bring equal numbers together; `numbers` itself must stay in the
        // order of the names. "L10" and "T10" both give 10, so the lines become 1 and 2.
        std::vector<std::int32_t> sorted = numbers;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return numbers;
    }
    numbers.clear();
    for (std::size_t k = 0; k < names.size(); ++k)
        numbers.push_back(static_cast<std::int32_t>(k + 1));
    return numbers;
}

bool IsLineName(std::string_view name) {
    // Without the cast, bytes of UTF-8 text from 0x80 up would be negative where char is signed,
    // and would count as control characters.
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

bool ListedLineName(std::string_view listed, std::string_view name) {
    if (listed == name) return true;
    const auto a = ParseLineNumber(listed);
    const auto b = ParseLineNumber(name);
    return a && b && *a == *b;
}

std::string LineNamesFileText(const LineNames& names) {
    std::string text(kFileHeading);
    text += '\n';
    for (const auto& [number, name] : names.Entries()) {
        text += std::to_string(number);
        text += '\t';
        text += name;
        text += '\n';
    }
    return text;
}

LineNames ParseLineNamesFile(std::string_view text) {
    std::vector<LineNames::Entry> entries;
    bool headed = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Every line ends with "\n": a file cut short is damaged.
        if (end == std::string_view::npos) return {};
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Accepts lines that end with "\r\n" as well.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!headed) {
            if (line != kFileHeading) return {};
            headed = true;
            continue;
        }
        // Splits at the first tab; another one would be part of the name, which IsLineName then
        // refuses.
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return {};
        const auto number = ParseLineNumber(line.substr(0, tab));
        const std::string_view name = line.substr(tab + 1);
        if (!number || !IsLineName(name)) return {};
        entries.emplace_back(*number, std::string(name));
    }
    if (!headed) return {};
    return LineNames(std::move(entries));
}

LineNames ReadLineNamesFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file) return {};
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        if (file.bad()) return {};
        return ParseLineNamesFile(text);
    } catch (const std::ios_base::failure&) {
        return {};  // a read that failed under way (the file removed, the disk gone)
    }
}

}  // namespace kraneol
