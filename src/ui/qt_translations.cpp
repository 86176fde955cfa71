#include "qt_translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace kraneol {

std::unique_ptr<QTranslator> LoadQtTranslations(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_" gathers the catalogues of the modules; "qtbase_" holds the widgets' own.
    if (translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), directory) ||
        translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), directory)) {
        return translator;
    }
    return nullptr;
}

}  // namespace kraneol
