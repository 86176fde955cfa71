#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kraneol {

// The one error of the system. Every failure inside a command (a text that is not a number, a
// table operation, a file, a floating-point exception) is raised as an Error carrying the exact
// message the user sees; the front end that runs the command catches it and shows it.
// A NUL byte in a message is shown as "␀" (U+2400), so that it cannot cut the message short.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(WithoutNul(message)) {}
    explicit Error(const char* message) : std::runtime_error(message) {}

private:
    static std::string WithoutNul(const std::string& message);
};

// Text from the user's data quoted in a message (a line, a field): at most kQuotedCharacters
// characters, cut with "…" when longer, so that a line of megabytes makes a message of a line.
inline constexpr std::size_t kQuotedCharacters = 200;
std::string QuotedExcerpt(std::string_view text);

// Messages of the floating-point failures.
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kOverflow = "Floating point overflow";

}  // namespace kraneol
