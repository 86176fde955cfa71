/*
 * Loads Qt's own translations for the Russian locale and checks that two standard texts change,
 * skipping the test where the catalogue is not installed.
 */
#include "qt_translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace kraneol::test {
namespace {

TEST(QtTranslationsTest, RussianLocaleGivesQtsOwnTextsInRussian) {
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
    if (!QFileInfo::exists(catalogue)) GTEST_SKIP() << "qt6-translations-l10n is not installed";

    const auto translator = LoadQtTranslations(QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_NE(translator, nullptr);
    // Installing takes no ownership. The texts are fetched while the translator is in place, and
    // it is removed afterwards so that later tests see the untranslated ones.
    QCoreApplication::installTranslator(translator.get());
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCoreApplication::removeTranslator(translator.get());
    EXPECT_NE(lookIn, QString("Look in:"));
    EXPECT_NE(cancel, QString("Cancel"));
}

}  // namespace
}  // namespace kraneol::test
