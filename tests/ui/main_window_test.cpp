/*
 * Drives a real MainWindow through its widgets, menus and session tables and checks what a user
 * would then see. Tests reach controls by object name through Find, act through RunCommand, the
 * Show methods or an event, and read back both the widgets and CurrentSession(), since the two
 * have to agree. Message boxes go to the fixture's dialogs_ object, which records them and
 * supplies answers, so nothing waits for a click. Much of the suite pins down what RunCommand does
 * around a command: the report area is read into the session's lines beforehand, the lines, grid
 * and hour lists are shown afterwards, and a thrown Error becomes one box without hiding what the
 * command had already done.
 */
#include "main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>
#include <memory>

#include "about_window.h"
#include "crossings_grid.h"
#include "data/failure.h"
#include "dbf/dbf.h"
#include "exchange/write_crossing_lines.h"
#include "hour_list_model.h"
#include "hour_lists_window.h"
#include "qt_printers.h"
#include "report_viewer.h"
#include "test_support.h"
#include "window_fixture.h"
#include "window_placement.h"

namespace kraneol::test {
namespace {

// Wraps the shared fixture so that a test gets the opened window as a reference; the window itself
// stays in the fixture's window_, so tests must not delete it.
class MainWindowTest : public WindowTest {
protected:
    // The argument is the number of crossings the table starts with: MakeWindow(5) gives a grid of
    // 5 rows and MakeWindow(0) an empty one. OpenWindow has to run first, because it is what sets
    // window_.
    MainWindow& MakeWindow(int records) {
        OpenWindow(records);
        return *window_;
    }
};

// Picks the text property by trying each widget kind in turn; push buttons and tool buttons both
// match QAbstractButton. A widget of no listed kind, such as the grid or the navigator, gives a
// null string, which Qt compares equal to the empty captions in the table.
QString CaptionOf(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) return memo->toPlainText();
    return {};
}

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThemWithTheirCaptionsAndHints) {
    MainWindow* window = &MakeWindow(0);
    // One expected control. Geometry is relative to the central widget, and an empty hint means
    // that the control must have no tooltip.
    struct Case {
        QWidget* control;
        const char* name;
        QRect geometry;
        QString caption;
        QString hint;
        // The entry is widened to show six characters and "Расчет" moved right beside it:
        // their left edge and size are at least the layout's.
        bool atLeast = false;
    };
    // The report editor and the report viewer have the same rectangle on purpose: they are two
    // views of one area, and a long report swaps one for the other. Captions and hints are
    // compared character for character, so a trailing blank in a hint counts.
    const Case cases[] = {
        {Find<CrossingsGrid>(*window, "crossingsGrid"), "crossingsGrid", {0, 32, 597, 197}, {}, {}},
        {Find<RecordNavigator>(*window, "navigator"), "navigator", {4, 4, 240, 25}, {}, {}},
        {Find<QPushButton>(*window, "differencesButton"),
         "differencesButton",
         {248, 4, 81, 25},
         "РазностьМПЗ",
         "Вычисляет разницу между значениями МП"},
        {Find<QPushButton>(*window, "reportButton"),
         "reportButton",
         {332, 4, 33, 25},
         "Отчет",
         "Выводит отчет в Тектовое поле по галсам и считает сумму разностей должна равна 0 "},
        {Find<QPlainTextEdit>(*window, "reportEditor"), "reportEditor", {4, 232, 593, 209}, "", {}},
        {Find<ReportViewer>(*window, "reportViewer"), "reportViewer", {4, 232, 593, 209}, "", {}},
        {Find<QPushButton>(*window, "saveButton"),
         "saveButton",
         {368, 4, 41, 25},
         "Save...",
         "Сохраняет нижнее поле в текстовой файл"},
        {Find<QPushButton>(*window, "correctionButton"),
         "correctionButton",
         {508, 4, 45, 25},
         "Расчет",
         "Расставляет поправки во временные интервалы Расчет сред знач в интервале дисперсий "
         "исправляет поправками значениями и расчитывает точности на галсе до и после",
         true},
        {Find<QLineEdit>(*window, "regionVariationEntry"),
         "regionVariationEntry",
         {476, 4, 25, 21},
         "18",
         {},
         true},
        {Find<QLabel>(*window, "regionVariationLabel"),
         "regionVariationLabel",
         {424, 4, 43, 26},
         "Вариция района",
         {}},
        {Find<QToolButton>(*window, "hourListsButton"),
         "hourListsButton",
         {576, 4, 23, 22},
         "...",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.control->parentWidget(), window->centralWidget());
        // Only the left edge and the width may exceed the layout here; the row and the height stay
        // exact. The entry, for example, may start right of 476 and be wider than 25, but must
        // stay at y 4 with height 21.
        if (c.atLeast) {
            const QRect g = c.control->geometry();
            EXPECT_GE(g.x(), c.geometry.x());
            EXPECT_EQ(g.y(), c.geometry.y());
            EXPECT_GE(g.width(), c.geometry.width());
            EXPECT_EQ(g.height(), c.geometry.height());
        } else {
            EXPECT_EQ(c.control->geometry(), c.geometry);
        }
        EXPECT_EQ(CaptionOf(c.control), c.caption);
        EXPECT_EQ(c.control->toolTip(), c.hint);
    }
    // The moved controls overlap neither each other nor the "..." button.
    EXPECT_LT(Find<QLineEdit>(*window, "regionVariationEntry")->geometry().right(),
              Find<QPushButton>(*window, "correctionButton")->geometry().left());
    // QRect::right() is the last column inside the rectangle, so a strict comparison still lets
    // neighbours touch. A button at 508 with width 45 ends at 552, which leaves room before 576.
    EXPECT_LT(Find<QPushButton>(*window, "correctionButton")->geometry().right(),
              Find<QToolButton>(*window, "hourListsButton")->geometry().left());
    EXPECT_EQ(window->windowTitle(), QString("Кранеоль"));
    EXPECT_TRUE(Find<QLabel>(*window, "regionVariationLabel")->wordWrap());
    EXPECT_EQ(Find<QToolButton>(*window, "hourListsButton")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Find<QLabel>(*window, "regionVariationLabel")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->lineWrapMode(),
              QPlainTextEdit::NoWrap);
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->horizontalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window->font().pointSize(), 8);
}

TEST_F(MainWindowTest, WindowsHaveTheirOuterSizesAndEveryControlFits) {
    MainWindow* window = &MakeWindow(0);
    window->show();
    // Adds a fixed frame to the client size instead of asking the window system for the real one,
    // so the expected outer sizes do not depend on the decorations of the platform the tests run
    // on.
    const auto outer = [](const QWidget& window) { return window.size().grownBy(kAssumedFrame); };
    EXPECT_EQ(outer(*window), QSize(608, 504));
    const QRect client = window->centralWidget()->rect();
    // Direct children only, because geometry() is relative to the parent. The navigator's buttons
    // are placed in the navigator's coordinates and could not be compared with the central
    // widget's rectangle.
    for (QWidget* control :
         window->centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(client.contains(control->geometry()));
    }

    window->ShowHourLists();
    EXPECT_EQ(outer(window->ListsWindow()), QSize(775, 212));
    EXPECT_EQ(window->ListsWindow().pos(), QPoint(215, 131));
    // ListView counts from 1, one view for each of the 24 hours, so the loop runs from 1 to 24 and
    // not from 0.
    for (int k = 1; k <= 24; ++k) {
        EXPECT_TRUE(
            window->ListsWindow().rect().contains(window->ListsWindow().ListView(k)->geometry()));
    }
    window->ShowAbout();
    EXPECT_EQ(outer(window->AboutBox()), QSize(279, 313));
    EXPECT_TRUE(window->AboutBox().rect().contains(window->AboutBox().aboutText->geometry()));
}

TEST_F(MainWindowTest, TabOrderFollowsTheLayout) {
    MainWindow* window = &MakeWindow(0);
    std::vector<QWidget*> expected = {Find<CrossingsGrid>(*window, "crossingsGrid")};
    // The cast relies on the NavigatorButton values running from 0 to kNavigatorButtons - 1 in the
    // order the buttons are tabbed through.
    for (int i = 0; i < kNavigatorButtons; ++i) {
        expected.push_back(
            Find<RecordNavigator>(*window, "navigator")->Button(static_cast<NavigatorButton>(i)));
    }
    // A braced list in a range-for needs a single element type, hence the cast of each pointer to
    // QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(Find<QPushButton>(*window, "differencesButton")),
                       static_cast<QWidget*>(Find<QPushButton>(*window, "reportButton")),
                       static_cast<QWidget*>(Find<QPlainTextEdit>(*window, "reportEditor")),
                       static_cast<QWidget*>(Find<ReportViewer>(*window, "reportViewer")),
                       static_cast<QWidget*>(Find<QPushButton>(*window, "saveButton")),
                       static_cast<QWidget*>(Find<QPushButton>(*window, "correctionButton")),
                       static_cast<QWidget*>(Find<QLineEdit>(*window, "regionVariationEntry"))}) {
        expected.push_back(w);
    }
    // The focus chain is a ring through the whole window, so the walk starts at the grid and ends
    // when it comes round to it again. The limit of 100 stops a ring that keeps yielding controls
    // without returning; the comparison then fails instead of the test hanging.
    std::vector<QWidget*> chain;
    QWidget* w = Find<CrossingsGrid>(*window, "crossingsGrid");
    do {
        // Keeps tab stops that sit directly in the central widget or in the navigator. This drops
        // the inner widgets of the grid and the editors, and also the label and the "..." button,
        // which take no focus. Visibility is not asked, so the editor and the viewer both count
        // even though they share one place.
        if ((w->focusPolicy() & Qt::TabFocus) && window->centralWidget()->isAncestorOf(w) &&
            (w->parentWidget() == window->centralWidget() ||
             w->parentWidget() == Find<RecordNavigator>(*window, "navigator"))) {
            chain.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != Find<CrossingsGrid>(*window, "crossingsGrid") && chain.size() < 100);
    EXPECT_EQ(chain, expected);
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder) {
    MainWindow* window = &MakeWindow(0);
    const QList<QAction*> bar = window->menuBar()->actions();
    // Asserted rather than expected, because the lines below index the list and would read past
    // its end if an entry were missing.
    ASSERT_EQ(bar.size(), 2);
    // Compares the action objects themselves, so a second menu with the same title would not pass.
    EXPECT_EQ(bar[0], Find<QMenu>(*window, "mainMenu")->menuAction());
    EXPECT_EQ(bar[1], Find<QMenu>(*window, "fileMenu")->menuAction());
    EXPECT_EQ(Find<QMenu>(*window, "mainMenu")->title(), QString("Меню"));
    EXPECT_EQ(Find<QMenu>(*window, "fileMenu")->title(), QString("Файл"));
    EXPECT_EQ(Find<QMenu>(*window, "mainMenu")->actions(),
              (QList<QAction*>{
                  Find<QAction>(*window, "clearAction"), Find<QAction>(*window, "aboutAction"),
                  Find<QAction>(*window, "plotAction"), Find<QAction>(*window, "mapAction")}));
    // "Вернуть прежнюю таблицу" stands apart, after a separator, at the end.
    const QList<QAction*> file = Find<QMenu>(*window, "fileMenu")->actions();
    // Four commands, the separator at index 4 and the restore command at index 5. A new menu entry
    // changes this count and the indexes below together.
    ASSERT_EQ(file.size(), 6);
    EXPECT_EQ(file.mid(0, 4), (QList<QAction*>{Find<QAction>(*window, "openAction"),
                                               Find<QAction>(*window, "writeAction"),
                                               Find<QAction>(*window, "findCrossingsAction"),
                                               Find<QAction>(*window, "levelAction")}));
    EXPECT_EQ(Find<QAction>(*window, "levelAction")->text(), QString("Выровнять съёмку..."));
    EXPECT_TRUE(file[4]->isSeparator());
    EXPECT_EQ(file[5], Find<QAction>(*window, "restoreAction"));
    EXPECT_EQ(file[5]->text(), QString("Вернуть прежнюю таблицу"));
    EXPECT_EQ(Find<QAction>(*window, "clearAction")->text(), QString("Очистить таблицу"));
    EXPECT_EQ(Find<QAction>(*window, "aboutAction")->text(), QString("О программе"));
    EXPECT_EQ(Find<QAction>(*window, "plotAction")->text(), QString("График вариации"));
    EXPECT_EQ(Find<QAction>(*window, "mapAction")->text(), QString("Карта съёмки"));
    EXPECT_EQ(Find<QAction>(*window, "openAction")->text(), QString("Открыть..."));
    EXPECT_EQ(Find<QAction>(*window, "writeAction")->text(), QString("Записать в БД"));
    EXPECT_EQ(Find<QAction>(*window, "findCrossingsAction")->text(),
              QString("Найти пересечения..."));
}

TEST_F(MainWindowTest, AboutWindowShowsItsSeventeenLinesDisabled) {
    MainWindow* window = &MakeWindow(0);
    // Compared character for character, with the trailing blanks of several lines included, so the
    // window's text and this list have to change together.
    const QStringList expected = {
        "Программа вычисляет ",
        "значение поправок за вариацию  МПЗ,",
        "выполненную косвенным методом.",
        "Производит анализ с вычислением точности ",
        "съемки",
        "Для работы программы необходимо",
        "установить BDE и 3 таблицы с ",
        "расширением *.dbf поместить в",
        "директорию D:\\Kelmaro\\quelt",
        "Исходные данные в таблицу Cross.dbf",
        "можно загрузить из текстового файла ",
        "Файл-Записать в БД,",
        "предварительно открыв с помрщью ",
        "Файл-Открыть.",
        "Формат файла:",
        "Планшет №КГ №Галса ВремяКГ ЗначениеКГ ",
        "ВремяГ ЗначениеГ",
    };
    // The window exists from the start and is merely hidden, so its text can be read without
    // showing it.
    AboutWindow& about = window->AboutBox();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), QString("О программе"));
    EXPECT_EQ(about.aboutText->geometry(), QRect(0, 0, 269, 277));
    EXPECT_FALSE(about.aboutText->isEnabled());
    const QStringList lines = about.aboutText->toPlainText().split('\n');
    EXPECT_EQ(lines, expected);
    // Each break starts a new block, so 17 lines have 16 breaks between them; a break after the
    // last line would make 18 blocks. Visual wrapping does not add blocks.
    EXPECT_EQ(about.aboutText->document()->blockCount(), 17);
}

TEST_F(MainWindowTest, AboutAndHourListsWindowsShowWithoutModalityAndHideOnClose) {
    MainWindow* window = &MakeWindow(0);
    window->show();
    // The second round proves that closing only hides the two windows: if closing destroyed them,
    // they could not be shown again here.
    for (int round = 0; round < 2; ++round) {
        window->ShowAbout();
        window->ShowHourLists();
        EXPECT_TRUE(window->AboutBox().isVisible());
        EXPECT_TRUE(window->ListsWindow().isVisible());
        EXPECT_FALSE(window->AboutBox().isModal());
        EXPECT_FALSE(window->ListsWindow().isModal());
        // Showing a shown window again keeps it (brought to the front).
        window->ShowAbout();
        EXPECT_TRUE(window->AboutBox().isVisible());
        window->AboutBox().close();
        window->ListsWindow().close();
        EXPECT_FALSE(window->AboutBox().isVisible());
        EXPECT_FALSE(window->ListsWindow().isVisible());
    }
    EXPECT_TRUE(dialogs_.boxes.empty());
}

struct ClearCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* name;
    int records;
    bool answer;
    // Expected both in the table and in the grid, so a grid that was not refreshed after the
    // clearing fails as well.
    int recordsAfter;
};

// Joins the window fixture with a parameter, so each ClearCase runs as a test of its own with a
// fresh fixture.
class ClearTableTest : public MainWindowTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTableTest, AsksAndEmptiesOnlyOnYes) {
    const ClearCase& c = GetParam();
    MainWindow* window = &MakeWindow(c.records);
    // Set before the call, because the question is asked and answered inside ClearCrossingsTable.
    dialogs_.answers = {c.answer};
    window->ClearCrossingsTable();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::YesNo);
    EXPECT_EQ(dialogs_.boxes[0].title, QString("Information"));
    EXPECT_EQ(dialogs_.boxes[0].text, QString("Хотите очистить все записи?"));
    // The table has to be open again whichever answer was given, so that later commands can go on
    // using it.
    EXPECT_TRUE(window->CurrentSession().tables.crossings.Active());
    EXPECT_EQ(window->CurrentSession().tables.crossings.RecordCount(), c.recordsAfter);
    EXPECT_EQ(Find<CrossingsGrid>(*window, "crossingsGrid")->model()->rowCount(), c.recordsAfter);
}

// The third case shows that the question is asked even when there is nothing to clear: the single
// box is expected with 0 records too.
INSTANTIATE_TEST_SUITE_P(Answers, ClearTableTest,
                         ::testing::Values(ClearCase{"NoKeeps", 3, false, 3},
                                           ClearCase{"YesEmpties", 3, true, 0},
                                           ClearCase{"YesOnEmptyTable", 0, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StartsWithTheTablesOpenAndTheGridOnTheFirstRecord) {
    MainWindow* window = &MakeWindow(5);
    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_TRUE(window->CurrentSession().tables.crossings.Active());
    EXPECT_TRUE(window->CurrentSession().tables.hourTable.Active());
    EXPECT_TRUE(window->CurrentSession().tables.correctedCrossings.Active());
    EXPECT_EQ(Find<CrossingsGrid>(*window, "crossingsGrid")->model()->rowCount(), 5);
    // The first record is current without any action by the user.
    EXPECT_EQ(Find<CrossingsGrid>(*window, "crossingsGrid")->currentIndex().row(), 0);
    EXPECT_FALSE(window->ListsWindow().isVisible());
    EXPECT_FALSE(window->AboutBox().isVisible());
}

TEST_F(MainWindowTest, MissingTablesGiveTheErrorBoxAndLaterCommandsFailOnTheClosedTable) {
    // Makes the directory but puts no tables in it, and builds the window directly, since
    // MakeWindow would supply the tables. The constructor must survive this: three tables stay
    // closed, yet only one box appears.
    std::filesystem::create_directories(directory_);
    MainWindow window(directory_, dialogs_);
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    // The title is the test program's file name, as the program's own would be.
    EXPECT_EQ(dialogs_.Errors()[0].title, QString("kraneol_ui_tests"));
    EXPECT_FALSE(window.CurrentSession().tables.crossings.Active());
    EXPECT_FALSE(window.CurrentSession().tables.hourTable.Active());
    EXPECT_FALSE(window.CurrentSession().tables.correctedCrossings.Active());
    EXPECT_EQ(Find<CrossingsGrid>(window, "crossingsGrid")->model()->rowCount(), 0);

    // The window remains usable, and a command that touches a closed table fails in the ordinary
    // way: RunCommand catches the error and shows it as the second box.
    window.RunCommand([&] { window.CurrentSession().tables.crossings.First(); });
    ASSERT_EQ(dialogs_.Errors().size(), 2u);
    EXPECT_EQ(dialogs_.Errors()[1].title, QString("kraneol_ui_tests"));
    EXPECT_EQ(dialogs_.Errors()[1].text,
              QString("Cannot perform this operation on a closed dataset."));
}

TEST_F(MainWindowTest, FailedCommandDropsThePendingRecordAndShowsWhatItWrote) {
    MainWindow* window = &MakeWindow(2);
    // Stops at the worst moment: a report line is written and a new record is appended and half
    // filled, but not posted. The line must survive the failure, the record must not.
    window->RunCommand([&] {
        window->CurrentSession().report.Add("written before the failure");
        window->CurrentSession().tables.crossings.Append();
        window->CurrentSession().tables.crossing.planshet.SetText("half");
        throw Error("'x' is not a valid integer value");
    });
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text, QString("'x' is not a valid integer value."));
    // Being back in Browse means the append was cancelled rather than posted, so the count stays 2
    // and does not become 3.
    EXPECT_EQ(window->CurrentSession().tables.crossings.State(), TableState::Browse);
    EXPECT_EQ(window->CurrentSession().tables.crossings.RecordCount(), 2);
    EXPECT_EQ(Find<CrossingsGrid>(*window, "crossingsGrid")->model()->rowCount(), 2);
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->toPlainText(),
              QString("written before the failure\n"));
    // A later move of the table posts nothing.
    window->CurrentSession().tables.crossings.First();
    EXPECT_EQ(window->CurrentSession().tables.crossings.RecordCount(), 2);
}

TEST_F(MainWindowTest, ErrorBoxTextGetsItsFullStopOnlyWhereTheMessageNeedsOne) {
    MainWindow* window = &MakeWindow(0);
    // One message for each way a text can end: an ordinary character gets a full stop added, while
    // a full stop or a blank at the end leaves the text as it is.
    const char* messages[] = {"'' is not a valid integer value", "Stream write error.",
                              "ends with a blank "};
    for (const char* message : messages) {
        window->RunCommand([&] { throw Error(message); });
    }
    const auto errors = dialogs_.Errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].text, QString("'' is not a valid integer value."));
    EXPECT_EQ(errors[1].text, QString("Stream write error."));
    EXPECT_EQ(errors[2].text, QString("ends with a blank "));
}

TEST_F(MainWindowTest, ReportAreaIsTheCommandsReportLinesBothWays) {
    MainWindow* window = &MakeWindow(0);
    // Typed by the user: the command reads it, and a text that ends with a break has no empty
    // last line.
    Find<QPlainTextEdit>(*window, "reportEditor")->insertPlainText("first\nsecond\n");
    // Filled in inside the command, because a count taken afterwards would include the line that
    // the command itself adds.
    std::size_t count = 0;
    std::string line1;
    window->RunCommand([&] {
        count = window->CurrentSession().report.Count();
        line1 = window->CurrentSession().report.Get(1);
        window->CurrentSession().report.Add("third");
    });
    EXPECT_EQ(count, 2u);
    // Line indexes start at 0, so Get(1) is the second line.
    EXPECT_EQ(line1, "second");
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->toPlainText(),
              QString("first\nsecond\nthird\n"));
    // The session's text ends its lines with a carriage return and a line feed, while the editor's
    // text has a plain line feed, so the same three lines look different on each side.
    EXPECT_EQ(window->CurrentSession().report.Text(), "first\r\nsecond\r\nthird\r\n");

    // Text without a final break keeps its last line.
    Find<QPlainTextEdit>(*window, "reportEditor")->selectAll();
    // With everything selected, the insertion replaces the old text; without the selection it
    // would be added to the three lines already there.
    Find<QPlainTextEdit>(*window, "reportEditor")->insertPlainText("a\nb");
    window->RunCommand([&] { count = window->CurrentSession().report.Count(); });
    EXPECT_EQ(count, 2u);
    // The command only read the lines, so the missing final break is kept and not filled in:
    // "a\nb" is two lines with a single break between them.
    EXPECT_EQ(window->CurrentSession().report.Text(), "a\r\nb");

    // A command that clears the lines empties the area.
    window->RunCommand([&] { window->CurrentSession().report.Clear(); });
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->toPlainText(), QString());
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(MainWindowTest, LongReportReachesTheAreaInOnePiece) {
    MainWindow* window = &MakeWindow(0);
    constexpr int kLines = 100000;
    // All lines are added within one command, so the area is filled once, when the command ends,
    // and not 100000 times.
    window->RunCommand([&] {
        for (int i = 0; i < kLines; ++i)
            window->CurrentSession().report.Add("line " + std::to_string(i));
    });
    // Far above the viewer's threshold: shown from the lines, the editor holds no document.
    ASSERT_TRUE(Find<QPlainTextEdit>(*window, "reportEditor")->isHidden());
    ASSERT_FALSE(Find<ReportViewer>(*window, "reportViewer")->isHidden());
    EXPECT_EQ(Find<ReportViewer>(*window, "reportViewer")->LineCount(),
              static_cast<std::size_t>(kLines));
    EXPECT_EQ(Find<ReportViewer>(*window, "reportViewer")->LineText(kLines - 1),
              QString("line %1").arg(kLines - 1));
    // An empty QTextDocument still has one block, so 1 here means that no report text was put into
    // the editor.
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->document()->blockCount(), 1);
}

TEST_F(MainWindowTest, ImportLineErrorPutsTheCursorOnItsLine) {
    MainWindow* window = &MakeWindow(0);
    Find<QPlainTextEdit>(*window, "reportEditor")->insertPlainText("l0\nl1\nl2\nl3\n");
    // The second argument is a line index that starts at 0: 2 means the third line, "l2", which is
    // also block 2 of the editor.
    window->RunCommand([] { throw ImportLineError("'' is not a valid integer value", 2); });
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->textCursor().blockNumber(), 2);
    // The cursor has to stand at the start of the line, and the text must come through the failed
    // command unchanged.
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->textCursor().positionInBlock(), 0);
    EXPECT_EQ(Find<QPlainTextEdit>(*window, "reportEditor")->toPlainText(),
              QString("l0\nl1\nl2\nl3\n"));
}

TEST_F(MainWindowTest, HourListsAreShownOnceTheCommandEnds) {
    MainWindow* window = &MakeWindow(0);
    HourLists& hours = window->CurrentSession().hours;
    // Ends with an error on purpose: the lists must be shown after a failed command just as after
    // a successful one.
    window->RunCommand([&] {
        hours.Add(0, "4");
        hours.Add(5, "-4");
        hours.Add(5, "-");
        throw Error("stopped part-way");
    });
    EXPECT_EQ(window->ListsWindow().ListView(1)->model()->rowCount(), 1);
    // The session counts hours from 0 and the views from 1, so the two values added to hour 5
    // appear in view 6, in the order they were added.
    EXPECT_EQ(window->ListsWindow().ListView(6)->model()->rowCount(), 2);
    EXPECT_EQ(window->ListsWindow().ListView(6)->model()->index(1, 0).data().toString(),
              QString("-"));
    // Hour 23, the last one, received nothing and must stay empty.
    EXPECT_EQ(window->ListsWindow().ListView(24)->model()->rowCount(), 0);
}

TEST_F(MainWindowTest, LocaleChangeReadsTheDecimalSeparatorAgain) {
    MainWindow* window = &MakeWindow(0);
    const char locale = ReadLocaleDecimalSeparator();
    // Sets the separator that the locale does not use, a point where the locale has a comma and a
    // comma otherwise. Without this the test would pass even if the event were ignored.
    window->CurrentSession().tables.SetNumberFormat({locale == ',' ? '.' : ','});
    QEvent change(QEvent::LocaleChange);
    // sendEvent delivers the event before it returns and does not take ownership, so a local event
    // object will do and the result can be checked at once.
    QApplication::sendEvent(window, &change);
    EXPECT_EQ(window->CurrentSession().tables.Format().decimalSeparator, locale);
}

TEST_F(MainWindowTest, ClosingTheWindowClosesTheTablesAndTheOtherWindows) {
    MainWindow* window = &MakeWindow(1);
    window->show();
    window->ShowHourLists();
    window->ShowAbout();
    // The window object outlives its closing, as the checks below still read its session and its
    // other windows. Both of those were visible, so their hiding is the work of this call.
    window->close();
    EXPECT_FALSE(window->CurrentSession().tables.crossings.Active());
    EXPECT_FALSE(window->CurrentSession().tables.hourTable.Active());
    EXPECT_FALSE(window->CurrentSession().tables.correctedCrossings.Active());
    EXPECT_FALSE(window->ListsWindow().isVisible());
    EXPECT_FALSE(window->AboutBox().isVisible());
    EXPECT_TRUE(dialogs_.boxes.empty());
}

}  // namespace
}  // namespace kraneol::test
