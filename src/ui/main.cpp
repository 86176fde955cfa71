#include <QApplication>
#include <exception>

#include "data/survey_tables.h"
#include "dbf/dbf.h"
#include "error_box.h"
#include "form1.h"
#include "qt_dialogs.h"
#include "qt_translations.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const auto qtTexts = kraneol::LoadQtTranslations();
    if (qtTexts) QApplication::installTranslator(qtTexts.get());
    kraneol::SetDecimalSeparator(kraneol::ReadLocaleDecimalSeparator());

    kraneol::QtDialogs dialogs;
    const auto directory = kraneol::DefaultDatabaseDirectory();
    try {
        kraneol::EnsureDatabaseDirectory(directory);
    } catch (const std::exception& error) {
        kraneol::ShowErrorBox(dialogs, error.what());
    }

    kraneol::TForm1 form1(directory, dialogs);
    dialogs.SetParent(&form1);
    form1.show();
    return application.exec();
}
