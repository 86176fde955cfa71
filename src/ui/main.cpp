/*
 * Starts the application: chooses the interface language, prepares the database directory, then
 * builds the main window and runs the event loop until the program ends.
 */
#include <QApplication>
#include <exception>

#include "data/survey_tables.h"
#include "dbf/dbf.h"
#include "error_box.h"
#include "main_window.h"
#include "qt_dialogs.h"
#include "qt_translations.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const kraneol::LanguageChoice language = kraneol::ChooseLanguage(QApplication::arguments());
    const kraneol::ProgramLanguage texts(language.language);

    kraneol::QtDialogs dialogs;
    if (language.wrongValue)
        kraneol::ShowErrorBox(dialogs,
                              kraneol::WrongLanguageText(*language.wrongValue).toStdString());
    const auto directory = kraneol::DefaultDatabaseDirectory();
    // A directory that cannot be prepared is reported but does not stop the start: the window is
    // built on the same path all the same.
    try {
        kraneol::EnsureDatabaseDirectory(directory);
    } catch (const std::exception& error) {
        kraneol::ShowErrorBox(dialogs, error.what());
    }

    kraneol::MainWindow window(directory, dialogs);
    dialogs.SetParent(&window);
    window.show();
    return application.exec();
}
