#pragma once

#include <QString>
#include <string_view>

#include "dialogs.h"

namespace kraneol {

// The program's title, from the name of the running executable ("Kraneol" for kraneol).
QString ProgramTitleText();

// The one error box of the program: the message with its full stop as the box shows it, under
// the program's title.
void ShowErrorBox(Dialogs& dialogs, std::string_view message);

}  // namespace kraneol
