#pragma once

#include <string>
#include <vector>

namespace kraneol {

// The arguments after the program name as UTF-8 texts. On Windows they are taken from the
// Unicode command line, since `argv` holds them in the ANSI code page, which loses every
// character it lacks (a Cyrillic file name on an English system).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes stdout and stderr write bytes as they are. On Windows they would otherwise turn every
// "\n" into CR LF, and the report would differ from the one the same commands print elsewhere.
void UseBinaryStandardStreams();

}  // namespace kraneol
