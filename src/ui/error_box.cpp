/*
 * Gives the program's failures one form of box, with the title taken from the running executable's
 * path and the text prepared by ErrorBoxText.
 */
#include "error_box.h"

#include <QCoreApplication>

#include "data/failure.h"
#include "data/program_title.h"

namespace kraneol {

QString ProgramTitleText() {
    return QString::fromStdString(
        ProgramTitle(QCoreApplication::applicationFilePath().toStdString()));
}

void ShowErrorBox(Dialogs& dialogs, std::string_view message) {
    dialogs.ShowError(ProgramTitleText(), QString::fromStdString(ErrorBoxText(message)));
}

}  // namespace kraneol
