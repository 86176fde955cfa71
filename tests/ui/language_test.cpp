// The window's language: chosen from the environment or --lang, and under English no Russian
// text anywhere a user can see one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <map>
#include <optional>
#include <string>

#include "about_window.h"
#include "hour_lists_window.h"
#include "levelling_dialog.h"
#include "plot/plot_file.h"
#include "qt_dialogs.h"
#include "qt_translations.h"
#include "survey_map_window.h"
#include "variation_plot_window.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

// Sets the locale variables for its lifetime (unset where the value is none) and puts back what
// they were.
class LocaleVariables {
public:
    // The four names are handled on every construction, so a variable missing from `values` is
    // unset and the machine's own setting cannot leak into a test. A name in `values` outside
    // these four has no effect.
    explicit LocaleVariables(const std::map<std::string, const char*>& values) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            // An unset variable is saved as none and one set to empty text as an empty array;
            // `qgetenv` alone returns an empty array for both.
            saved_[name] = qEnvironmentVariableIsSet(name)
                               ? std::optional<QByteArray>(qgetenv(name))
                               : std::nullopt;
            const auto value = values.find(name);
            if (value != values.end())
                qputenv(name, value->second);
            else
                qunsetenv(name);
        }
    }
    // Uses only what the constructor saved. Objects with overlapping lifetimes must end in reverse
    // order of creation, as locals do, or an inner object's values would come back last.
    ~LocaleVariables() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    // The keys are compared as pointers, not as text. That is enough here: they point at string
    // literals, which outlive the object, and the map is only filled and then walked.
    std::map<const char*, std::optional<QByteArray>> saved_;
};

// Stands first in each argument list, in the place of the program's name, with the options under
// test appended after it.
const QStringList kProgram = {QStringLiteral("kraneol")};

TEST(ChooseLanguageTest, EnvironmentDecidesAndLangOverridesBothWays) {
    // A null `lang` means that LANG is not set at all.
    struct Case {
        const char* lang;
        QStringList arguments;
        TextLanguage expected;
    };
    // The C locale and no locale both give Russian. Where `--lang` is repeated the later one
    // counts, in either spelling: "--lang=en" followed by "--lang ru" gives Russian.
    const Case cases[] = {
        {"en_US.UTF-8", {}, TextLanguage::English},
        {"ru_RU.UTF-8", {}, TextLanguage::Russian},
        {"C.UTF-8", {}, TextLanguage::Russian},
        {nullptr, {}, TextLanguage::Russian},
        {"en_US.UTF-8", {"--lang", "ru"}, TextLanguage::Russian},
        {"ru_RU.UTF-8", {"--lang", "en"}, TextLanguage::English},
        {"C.UTF-8", {"--lang=en"}, TextLanguage::English},
        {"en_US.UTF-8", {"--lang=en", "--lang", "ru"}, TextLanguage::Russian},
    };
    for (const Case& c : cases) {
        std::map<std::string, const char*> variables;
        if (c.lang) variables["LANG"] = c.lang;
        // Must be in place before `ChooseLanguage` reads the environment. Being local to the loop
        // body, it restores the variables before the next case sets its own.
        const LocaleVariables locale(variables);
        const LanguageChoice choice = ChooseLanguage(kProgram + c.arguments);
        EXPECT_EQ(choice.language, c.expected)
            << (c.lang ? c.lang : "unset") << " " << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(choice.wrongValue.has_value());
    }
}

// A wrong value does not stop the choice: the language falls back to the environment's, English
// here, and the value is handed back for the message.
TEST(ChooseLanguageTest, UnknownLangIsToldInTheEnvironmentsLanguage) {
    const LocaleVariables locale({{std::string("LANG"), "en_US.UTF-8"}});
    // The second pair is `--lang` as the last argument with nothing after it. It still counts as
    // wrong, with an empty value, so the message ends in `not ""`.
    for (const auto& [arguments, value] :
         {std::pair{QStringList{"--lang", "de"}, QStringLiteral("de")},
          std::pair{QStringList{"--lang"}, QString()}}) {
        const LanguageChoice choice = ChooseLanguage(kProgram + arguments);
        EXPECT_EQ(choice.language, TextLanguage::English);
        // Fails for an empty optional as well as for a different text, so the dereference in the
        // message check below is only reached with a value.
        ASSERT_EQ(choice.wrongValue, value);
        // `WrongLanguageText` takes no language argument; it answers in the language installed at
        // the time, so this object has to exist first.
        const ProgramLanguage language(choice.language);
        EXPECT_EQ(WrongLanguageText(*choice.wrongValue),
                  QStringLiteral("--lang: expected ru or en, not \"%1\"").arg(value));
    }
    const ProgramLanguage russian(TextLanguage::Russian);
    EXPECT_EQ(WrongLanguageText(QStringLiteral("de")),
              QStringLiteral("--lang: ожидается ru или en, а не \"de\""));
}

// Every text a user can read in `widget` and its children, one item each, with where it is. The
// cells of the crossings grid are the user's data and are left out; its headings are not.
void CollectTexts(const QWidget& widget, std::vector<std::pair<QString, QString>>& texts) {
    // Empty texts are dropped here, which lets the callers below pass every property without
    // checking it. The object's name goes in front so that a failure shows where the text sits.
    const auto add = [&](const QObject& owner, const QString& what, const QString& text) {
        if (!text.isEmpty()) texts.emplace_back(owner.objectName() + QLatin1Char(' ') + what, text);
    };
    // `findChildren` searches all levels below `widget` but leaves out `widget` itself, so it is
    // put in by hand.
    std::vector<const QWidget*> widgets{&widget};
    for (const QWidget* child : widget.findChildren<QWidget*>()) widgets.push_back(child);
    for (const QWidget* w : widgets) {
        add(*w, QStringLiteral("title"), w->windowTitle());
        add(*w, QStringLiteral("tool tip"), w->toolTip());
        // The casts are separate tests, not a chain of alternatives: a widget matching none of
        // them still gives its title, tool tip and actions.
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            add(*w, QStringLiteral("text"), button->text());
        if (const auto* label = qobject_cast<const QLabel*>(w))
            add(*w, QStringLiteral("text"), label->text());
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w))
            add(*w, QStringLiteral("text"), edit->toPlainText());
        if (const auto* menu = qobject_cast<const QMenu*>(w))
            add(*w, QStringLiteral("menu title"), menu->title());
        // Goes through the whole list, since only the current item would be visible in a closed
        // box.
        if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                add(*w, QStringLiteral("item"), combo->itemText(i));
        }
        // Headings are asked of the model, so those of hidden columns are included. A view without
        // a model has none to ask for.
        if (const auto* table = qobject_cast<const QTableView*>(w); table && table->model()) {
            for (int c = 0; c < table->model()->columnCount(); ++c)
                add(*w, QStringLiteral("heading"),
                    table->model()->headerData(c, Qt::Horizontal).toString());
        }
        for (const QAction* action : w->actions()) {
            add(*action, QStringLiteral("action"), action->text());
            // Qt derives an action's tool tip from its text when none is set, so the same caption
            // can be listed twice; that does no harm to a search for letters.
            add(*action, QStringLiteral("action tip"), action->toolTip());
        }
    }
}

// The texts of `texts` holding a Cyrillic letter, one a line.
std::string Cyrillic(const std::vector<std::pair<QString, QString>>& texts) {
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    std::string found;
    for (const auto& [where, text] : texts)
        if (text.contains(cyrillic))
            found += (where + QStringLiteral(": ") + text).toStdString() + '\n';
    // Empty when nothing was found. The tests compare the result with "" instead of asking yes or
    // no, so a failure prints each offending text and its place.
    return found;
}

std::string Cyrillic(const QString& text) { return Cyrillic({{QString(), text}}); }

// The language comes from the environment through `ChooseLanguage`, as for a user, and is in force
// before the test body opens a window.
class EnglishWindowTest : public WindowTest {
protected:
    // Declared before `language_` because members are initialised in order of declaration: the
    // variables must be set when `ChooseLanguage` reads them.
    LocaleVariables locale_{{{std::string("LANG"), "en_US.UTF-8"}}};
    ProgramLanguage language_{ChooseLanguage(kProgram).language};
};

TEST_F(EnglishWindowTest, EveryWindowBoxAndReportSpeaksEnglish) {
    OpenWindow(48);
    // Every command once, so that each box, report and window has its texts in place.
    Find<QPushButton>(*window_, "differencesButton")->click();
    // The report is asked for after the differences and the correction after both; the plot's data
    // is checked only once the correction has run.
    Find<QPushButton>(*window_, "reportButton")->click();
    const std::string report(window_->CurrentSession().report.Line(0));
    // `rfind` with position 0 can match only at the start, so this asks whether the line begins
    // with the English heading.
    EXPECT_EQ(report.rfind("      Control line ", 0), 0u) << report;
    Find<QPushButton>(*window_, "correctionButton")->click();
    window_->ListsWindow().show();
    ASSERT_TRUE(window_->PlotWindow().Data().has_value());
    // Cleared, so that there is a table to restore, and then not restored.
    dialogs_.answers = {true, false};
    // Takes the first queued answer, yes, so the tables are cleared; the restore below takes the
    // second, no.
    Find<QAction>(*window_, "clearAction")->trigger();
    Find<QAction>(*window_, "restoreAction")->trigger();
    // One cancelled file choice for each of the two commands below. Their dialogs are still
    // recorded with titles and filters, which are collected further down.
    dialogs_.files = {std::nullopt, std::nullopt};
    Find<QAction>(*window_, "openAction")->trigger();
    Find<QAction>(*window_, "findCrossingsAction")->trigger();
    ASSERT_TRUE(dialogs_.Errors().empty()) << dialogs_.Errors()[0].text.toStdString();

    std::vector<std::pair<QString, QString>> texts;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (const QWidget* top :
         {static_cast<QWidget*>(window_.get()), static_cast<QWidget*>(&window_->ListsWindow()),
          static_cast<QWidget*>(&window_->AboutBox()),
          static_cast<QWidget*>(&window_->PlotWindow())})
        CollectTexts(*top, texts);
    // Built here directly, since none of the commands above opens it.
    LevellingDialog levelling;
    CollectTexts(levelling, texts);
    for (const auto& box : dialogs_.boxes) {
        texts.emplace_back(QStringLiteral("box title"), box.title);
        texts.emplace_back(QStringLiteral("box"), box.text);
        texts.emplace_back(QStringLiteral("box check"), box.checkBox);
        for (const QString& filter : box.filters)
            texts.emplace_back(QStringLiteral("filter"), filter);
        for (const QString& button : box.buttons)
            texts.emplace_back(QStringLiteral("button"), button);
    }
    for (const auto& shown : dialogs_.progress)
        texts.emplace_back(QStringLiteral("progress"), shown.command);

    // Guards the check that follows: an empty or nearly empty collection would hold no Cyrillic
    // either and would pass without testing anything.
    EXPECT_GT(texts.size(), 100u);
    EXPECT_EQ(Cyrillic(texts), "");
    // The boxes that were asked for did come.
    EXPECT_FALSE(dialogs_.OfKind(FakeDialogs::Kind::YesNo).empty());
    EXPECT_FALSE(dialogs_.OfKind(FakeDialogs::Kind::Question).empty());
    EXPECT_FALSE(dialogs_.OfKind(FakeDialogs::Kind::Open).empty());
}

// The main window's buttons keep their places; an English caption that would touch its edges is
// drawn smaller, so that every one keeps 3 pixels on each side.
TEST_F(EnglishWindowTest, ButtonCaptionsKeepClearOfTheirEdges) {
    OpenWindow(0);
    int smaller = 0;
    for (const char* name :
         {"differencesButton", "reportButton", "saveButton", "correctionButton"}) {
        const auto* button = Find<QPushButton>(*window_, name);
        // The 6 is 3 pixels on the left and 3 on the right. The width is measured in the button's
        // own font, which may be smaller than the window's.
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 6,
                  button->width())
            << name;
        // A lower limit on the shrinking, so that a caption cannot be made to fit by becoming
        // unreadable.
        EXPECT_GE(button->font().pointSizeF(), 6) << name;
        smaller += button->font().pointSizeF() < window_->font().pointSizeF() ? 1 : 0;
    }
    // "Report" and "Compute" are wider than the Russian captions the places were laid out for.
    EXPECT_GE(smaller, 2);
    EXPECT_EQ(Find<QPushButton>(*window_, "reportButton")->geometry(), QRect(332, 4, 33, 25));
}

TEST_F(EnglishWindowTest, ProgressBoxCountsInEnglish) {
    // The real dialogs, not the fake ones of the fixture, because the label and button of an
    // actual Qt box are examined.
    QtDialogs dialogs;
    const auto box = dialogs.OpenProgress(QStringLiteral("Compute"));
    box->SetProgress(5, 10, 2, 4);
    // `OpenProgress` returns an object without access to its widget here, so the box is looked for
    // among the visible top-level windows.
    QProgressDialog* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(top); dialog && dialog->isVisible())
            shown = dialog;
    ASSERT_NE(shown, nullptr);
    // From SetProgress(5, 10, 2, 4) the first pair becomes "5 of 10" and the second "stage 2 of
    // 4", shown above it.
    EXPECT_EQ(shown->labelText(), QStringLiteral("Compute\nstage 2 of 4\n5 of 10"));
    const auto* cancel = shown->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
}

TEST_F(EnglishWindowTest, VariationPictureIsLabelledInEnglish) {
    OpenWindow(48);
    window_->ComputeDifferences();
    window_->ComputeCorrection();
    ASSERT_TRUE(window_->PlotWindow().Data().has_value());
    const auto file = temp_ / "plot.svg";
    dialogs_.files = {file};
    window_->PlotWindow().SavePicture();
    const QString svg = QString::fromStdString(ReadFileBytes(file));
    // Also proves that the labels are written to the SVG as text. Were they drawn as outlines, the
    // search for Cyrillic below would find nothing whatever the language.
    EXPECT_TRUE(svg.contains(QStringLiteral("Variation plot"))) << svg.left(400).toStdString();
    EXPECT_EQ(Cyrillic(svg), "");
}

TEST(ProgramLanguageTest, QtsOwnTextsFollowTheProgramsLanguage) {
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
    if (!QFileInfo::exists(catalogue)) GTEST_SKIP() << "qt6-translations-l10n is not installed";
    // A function, not a stored string, so that each call translates anew under the language
    // installed at that moment.
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    {
        const ProgramLanguage russian(TextLanguage::Russian);
        EXPECT_NE(lookIn(), QStringLiteral("Look in:"));
        // The Russian text is itself the key given to `tr`, so under Russian it comes back
        // unchanged.
        EXPECT_EQ(MainWindow::tr("Расчет"), QStringLiteral("Расчет"));
    }
    {
        const ProgramLanguage english(TextLanguage::English);
        EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
        EXPECT_EQ(MainWindow::tr("Расчет"), QStringLiteral("Compute"));
        EXPECT_EQ(CurrentTextLanguage(), TextLanguage::English);
    }
    // Gone with the object: back to the texts' own language.
    EXPECT_EQ(MainWindow::tr("Расчет"), QStringLiteral("Расчет"));
    EXPECT_EQ(CurrentTextLanguage(), TextLanguage::Russian);
}

TEST_F(EnglishWindowTest, SurveyMapSpeaksEnglish) {
    OpenWindow(0);
    window_->ShowSurveyMap();  // no line survey yet: a box says so
    ASSERT_FALSE(dialogs_.boxes.empty());
    EXPECT_TRUE(dialogs_.boxes.front().text.startsWith(QStringLiteral("No map yet")))
        << dialogs_.boxes.front().text.toStdString();
    // Answers the file dialog of `FindCrossings`. The survey has to be loaded before
    // `LevelSurvey`, and levelled before the map is shown, for the data to be marked as levelled.
    dialogs_.files = {FixturePath("linedata/survey.xyz")};
    window_->FindCrossings();
    dialogs_.levellings = {
        LevellingChoice{{LevellingMethod::Network, LevellingModel::Constant, {}, {}, {}}, false}};
    window_->LevelSurvey();
    window_->ShowSurveyMap();
    SurveyMapWindow& map = window_->MapWindow();
    ASSERT_TRUE(map.Data().has_value() && map.Data()->levelled);
    const auto file = temp_ / "map.svg";
    // Queued anew for the save dialog of `SavePicture`.
    dialogs_.files = {file};
    map.SavePicture();
    ASSERT_TRUE(dialogs_.Errors().empty()) << dialogs_.Errors()[0].text.toStdString();

    std::vector<std::pair<QString, QString>> texts;
    CollectTexts(map, texts);
    // The hover text is made on demand and belongs to no widget, so `CollectTexts` cannot reach
    // it.
    texts.emplace_back(QStringLiteral("hover"),
                       SurveyMapWindow::CrossingText(map.Data()->crossings.at(0), true, {}));
    for (const auto& box : dialogs_.boxes) {
        texts.emplace_back(QStringLiteral("box"), box.text);
        for (const QString& filter : box.filters)
            texts.emplace_back(QStringLiteral("filter"), filter);
    }
    EXPECT_EQ(Cyrillic(texts), "");
    const QString svg = QString::fromStdString(ReadFileBytes(file));
    EXPECT_TRUE(svg.contains(QStringLiteral("After levelling"))) << svg.left(400).toStdString();
    EXPECT_EQ(Cyrillic(svg), "");
}

// Under a Russian or the C locale nothing changes: the texts are the program's own, byte for
// byte, and Qt's own come in Russian where Qt has them.
TEST(RussianWindowTest, RussianAndCLocalesKeepTheRussianTexts) {
    for (const char* lang : {"ru_RU.UTF-8", "C.UTF-8"}) {
        const LocaleVariables locale({{std::string("LANG"), lang}});
        // Created before the window, whose captions are read below without any further call to
        // translate them.
        const ProgramLanguage language(ChooseLanguage(kProgram).language);
        TempDir temp;
        FakeDialogs dialogs;
        MainWindow window(temp / "quelt", dialogs);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Кранеоль")) << lang;
        EXPECT_EQ(Find<QPushButton>(window, "correctionButton")->text(), QStringLiteral("Расчет"));
        // The Russian captions keep the window's font: the places were laid out for them.
        for (const char* name :
             {"differencesButton", "reportButton", "saveButton", "correctionButton"})
            EXPECT_EQ(Find<QPushButton>(window, name)->font(), window.font()) << name;
        EXPECT_EQ(Find<QAction>(window, "findCrossingsAction")->text(),
                  QStringLiteral("Найти пересечения..."));
        EXPECT_EQ(std::string(Translated("Report", "Часы")), "Часы");
    }
}

}  // namespace
}  // namespace kraneol::test
