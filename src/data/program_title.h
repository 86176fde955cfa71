#pragma once

#include <string>
#include <string_view>

namespace kraneol {

// The program's title from the path of its executable, as the title of its boxes: the file name
// up to its first ".", with every letter after the first in lower case ("/usr/bin/KRANEOL.exe"
// gives "Kraneol").
std::string ProgramTitle(std::string_view executablePath);

}  // namespace kraneol
