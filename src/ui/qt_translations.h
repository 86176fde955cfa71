#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <optional>
#include <vector>

#include "data/text_language.h"

namespace kraneol {

// Qt's own translations (file dialogs, standard buttons, the context menus of the text areas) for
// `locale`, from Qt's translations directory (Debian package qt6-translations-l10n), ready to be
// installed with QCoreApplication::installTranslator. Null when there is none for the locale;
// Qt's texts then stay English. The texts the program gives itself are not in them.
std::unique_ptr<QTranslator> LoadQtTranslations(const QLocale& locale = QLocale());

// The language the whole program speaks while it lives: the core's texts (SetTextLanguage), the
// windows' own from the program's resources (:/translations/kraneol_en.qm) and Qt's own, all in
// `language`. Installs its translators on construction and takes them away, back to the language
// before, on destruction. Needs a QCoreApplication.
class ProgramLanguage {
public:
    explicit ProgramLanguage(TextLanguage language);
    ~ProgramLanguage();
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;

private:
    ScopedTextLanguage core_;
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

// The language the window is started in: the value of `--lang ru|en` (or `--lang=ru|en`) among
// `arguments` when given, otherwise the one the environment asks for (LanguageOfEnvironment).
// `wrongValue` holds the value of a --lang that names no known language (empty for a --lang
// without one); the environment's language is then taken.
struct LanguageChoice {
    TextLanguage language = TextLanguage::Russian;
    std::optional<QString> wrongValue;
};
LanguageChoice ChooseLanguage(const QStringList& arguments);

// The error box's text about a --lang of `value`, in the language installed.
QString WrongLanguageText(const QString& value);

}  // namespace kraneol
