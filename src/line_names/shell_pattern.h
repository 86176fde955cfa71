#pragma once

#include <string_view>

namespace kraneol {

// Whether `text` matches the shell-style `pattern`: "*" any run of characters, "?" any one,
// "[...]" one of a set with ranges ("[a-c]"), "[!...]" or "[^...]" one not in it; an unclosed "["
// stands for itself. Letter case counts. Linear in practice, never exponential.
bool MatchesShellPattern(std::string_view pattern, std::string_view text);

}  // namespace kraneol
