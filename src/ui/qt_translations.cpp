/*
 * Picks the language the program starts in and keeps it in force for as long as a ProgramLanguage
 * lives. ChooseLanguage reads the command line over the environment's wish. The language it finds
 * is what a ProgramLanguage is built with, which switches the core's texts and installs the
 * translators it owns. For Russian those are Qt's own catalogues; for English it is the program's
 * catalogue from its resources.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>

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

ProgramLanguage::ProgramLanguage(TextLanguage language) : core_(language) {
    if (language == TextLanguage::English) {
        // Qt's own texts are English already.
        auto own = std::make_unique<QTranslator>();
        // A catalogue that does not load is left out without an error, and the windows keep their
        // source texts.
        if (own->load(QStringLiteral(":/translations/kraneol_en.qm")))
            translators_.push_back(std::move(own));
    } else if (auto qt = LoadQtTranslations(QLocale(QLocale::Russian, QLocale::Russia))) {
        translators_.push_back(std::move(qt));
    }
    for (const auto& translator : translators_)
        QCoreApplication::installTranslator(translator.get());
}

ProgramLanguage::~ProgramLanguage() {
    // The application holds bare pointers, so the translators are taken out before the vector
    // deletes them.
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
}

LanguageChoice ChooseLanguage(const QStringList& arguments) {
    LanguageChoice choice;
    choice.language = LanguageOfEnvironment([](const char* name) { return std::getenv(name); });
    // Argument 0 is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString value;
        if (arguments[i] == QLatin1String("--lang")) {
            // ++i steps over the value, so that it is not read as an argument of its own.
            value = i + 1 < arguments.size() ? arguments[++i] : QString();
        } else if (arguments[i].startsWith(QLatin1String("--lang="))) {
            value = arguments[i].mid(7);
        } else {
            continue;
        }
        if (const auto language = LanguageOfOption(value.toStdString())) {
            choice.language = *language;
            // With several --lang the last one decides: a good value clears an earlier wrong one.
            choice.wrongValue.reset();
        } else {
            choice.wrongValue = value;
        }
    }
    return choice;
}

QString WrongLanguageText(const QString& value) {
    return QCoreApplication::translate("ProgramLanguage",
                                       "--lang: ожидается ru или en, а не \"%1\"")
        .arg(value);
}

}  // namespace kraneol
