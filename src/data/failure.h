#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kraneol {

// The one error of the system. Every failure inside a command (a text that is not a number, a
// table operation, a file, a floating-point exception) is raised as an Error carrying the exact
// message the user sees; the front end that runs the command catches it and shows it.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of the error box for a message: "." is added when the message's last byte has a
// greater code than "." (so "… value" gets a full stop, "…." and "… " stay as they are).
std::string ErrorBoxText(std::string_view message);

// The program's title from the path of its executable: the file name up to its first ".", with
// every letter after the first in lower case ("/usr/bin/KRANEOL.exe" gives "Kraneol").
std::string ProgramTitle(std::string_view executablePath);

// Messages of the floating-point failures.
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kOverflow = "Floating point overflow";

}  // namespace kraneol
