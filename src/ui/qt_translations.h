#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

namespace kraneol {

// Qt's own translations (file dialogs, standard buttons, the context menus of the text areas) for
// `locale`, from Qt's translations directory (Debian package qt6-translations-l10n), ready to be
// installed with QCoreApplication::installTranslator. Null when there is none for the locale;
// Qt's texts then stay English. The texts the program gives itself are not in them.
std::unique_ptr<QTranslator> LoadQtTranslations(const QLocale& locale = QLocale());

}  // namespace kraneol
