#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kraneol {

// kraneol-batch: the main window's commands without the window. `args` are the arguments after
// the program name. Returns the exit status: 0 done, 1 a command (or opening the tables) failed,
// 2 the arguments are wrong. The report area goes to `out` at the end or at the first error;
// errors and the messages the window would show in a box go to `err`.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kraneol
