#include "window_fixture.h"

#include <QSettings>

#include "survey_fixture.h"

namespace kraneol::test {

void WindowTest::OpenWindow(int records) {
    MakeDatabase(directory_, SampleCrossings(records));
    // Each window starts from no settings kept by an earlier one.
    QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Kelmaro"),
              QStringLiteral("Kraneol"))
        .clear();
    window_ = std::make_unique<MainWindow>(directory_, dialogs_);
    // The cases are written with "." whatever the machine's regional settings.
    window_->CurrentSession().tables.SetNumberFormat({'.'});
}

std::string WindowTest::Stored(int row, const char* field) {
    SurveyTables other(directory_);
    other.crossings.Open();
    const std::string text = other.crossings.TextAt(row, other.crossings.FieldByName(field));
    other.crossings.Close();
    return text;
}

}  // namespace kraneol::test
