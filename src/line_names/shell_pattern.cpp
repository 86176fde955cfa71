#include "shell_pattern.h"

#include <cstddef>
#include <optional>
#include <utility>

namespace kraneol {
namespace {

// One bracket expression at the start of `pattern` (after its "["): whether `c` is in the set,
// and the length of the expression with its "]"; none when the bracket is not closed.
std::optional<std::pair<bool, std::size_t>> BracketMatch(std::string_view pattern, char c) {
    std::size_t at = 0;
    const bool negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
    if (negated) ++at;
    bool found = false;
    bool first = true;
    while (at < pattern.size() && (pattern[at] != ']' || first)) {
        first = false;
        const char low = pattern[at];
        if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
            found |= low <= c && c <= pattern[at + 2];
            at += 3;
        } else {
            found |= low == c;
            ++at;
        }
    }
    if (at >= pattern.size()) return std::nullopt;
    return std::pair{found != negated, at + 1};
}

}  // namespace

bool MatchesShellPattern(std::string_view pattern, std::string_view text) {
    // Greedy with one point of return for the last "*": linear in practice, never exponential.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starText = t;
            continue;
        }
        if (p < pattern.size()) {
            if (pattern[p] == '?') {
                ++p;
                ++t;
                continue;
            }
            if (pattern[p] == '[') {
                if (const auto bracket = BracketMatch(pattern.substr(p + 1), text[t])) {
                    if (bracket->first) {
                        p += 1 + bracket->second;
                        ++t;
                        continue;
                    }
                } else if (pattern[p] == text[t]) {  // an unclosed "[" is itself
                    ++p;
                    ++t;
                    continue;
                }
            } else if (pattern[p] == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starAt == std::string_view::npos) return false;
        p = starAt + 1;
        t = ++starText;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace kraneol
