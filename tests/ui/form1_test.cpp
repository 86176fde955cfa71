/*
 * Drives a real TForm1 and checks what a user meets: layout, tab order, menus, the side windows,
 * the report area, error boxes and the state of the tables. Nearly all tests get their form from
 * MakeForm, which first fills the fixture's directory with a chosen number of sample records.
 * Message boxes land in dialogs_, which records them and takes yes/no answers queued beforehand.
 * Several tests hand RunCommand a lambda that works on the report, the tables or the hour lists
 * and may throw, then check what the widgets show once the command has ended.
 */
#include "form1.h"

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

#include "crossings_grid.h"
#include "dbf/dbf.h"
#include "exchange/import_lines.h"
#include "form2.h"
#include "form3.h"
#include "form_fixture.h"
#include "hour_list_model.h"
#include "qt_printers.h"
#include "report_viewer.h"
#include "test_support.h"
#include "window_placement.h"

namespace kraneol::test {
namespace {

class MainWindowTest : public FormTest {
protected:
    // The form stays owned by form_, so the reference lasts only until the next call, which
    // replaces that form with a new one.
    TForm1& MakeForm(int records) {
        OpenForm(records);
        return *form_;
    }
};

// The casts also match subclasses, so push buttons and tool buttons both go through
// QAbstractButton. A widget of none of these kinds gives a null string, which compares equal to
// "", so {} and "" mean the same in a table of expected captions.
QString CaptionOf(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) return memo->toPlainText();
    return {};
}

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThemWithTheirCaptionsAndHints) {
    TForm1* form = &MakeForm(0);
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
    // Rectangles are x, y, width, height inside the central widget, which the loop confirms is
    // each control's parent. Memo1 and Memo1View share one rectangle on purpose: a long report
    // hides the first and shows the second in its place.
    const Case cases[] = {
        {form->DBGrid1, "DBGrid1", {0, 32, 597, 197}, {}, {}},
        {form->DBNavigator1, "DBNavigator1", {4, 4, 240, 25}, {}, {}},
        {form->Button1,
         "Button1",
         {248, 4, 81, 25},
         "РазностьМПЗ",
         "Вычисляет разницу между значениями МП"},
        {form->Button2,
         "Button2",
         {332, 4, 33, 25},
         "Отчет",
         "Выводит отчет в Тектовое поле по галсам и считает сумму разностей должна равна 0 "},
        {form->Memo1, "Memo1", {4, 232, 593, 209}, "", {}},
        {form->Memo1View, "Memo1View", {4, 232, 593, 209}, "", {}},
        {form->Button3,
         "Button3",
         {368, 4, 41, 25},
         "Save...",
         "Сохраняет нижнее поле в текстовой файл"},
        {form->Button6,
         "Button6",
         {508, 4, 45, 25},
         "Расчет",
         "Расставляет поправки во временные интервалы Расчет сред знач в интервале дисперсий "
         "исправляет поправками значениями и расчитывает точности на галсе до и после",
         true},
        {form->Edit1, "Edit1", {476, 4, 25, 21}, "18", {}, true},
        {form->Label1, "Label1", {424, 4, 43, 26}, "Вариция района", {}},
        {form->SpeedButton1, "SpeedButton1", {576, 4, 23, 22}, "...", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.control->parentWidget(), form->centralWidget());
        // Only the left edge and the width are lower bounds; top and height must still match
        // exactly. For Edit1 that means x of at least 476 and width of at least 25, with y at 4
        // and height at 21.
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
    EXPECT_LT(form->Edit1->geometry().right(), form->Button6->geometry().left());
    // QRect::right() is x + width - 1, the last column inside the rectangle, so a strict
    // comparison still lets neighbours touch: a control at 500 that is 25 wide ends at 524, and
    // the next may start at 525.
    EXPECT_LT(form->Button6->geometry().right(), form->SpeedButton1->geometry().left());
    EXPECT_EQ(form->windowTitle(), QString("Кранеоль"));
    EXPECT_TRUE(form->Label1->wordWrap());
    EXPECT_EQ(form->SpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->Label1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->font().pointSize(), 8);
}

TEST_F(MainWindowTest, WindowsHaveTheirOuterSizesAndEveryControlFits) {
    TForm1* form = &MakeForm(0);
    form->show();
    // QWidget::size() leaves out the window frame, so a fixed frame is added to it. The expected
    // outer sizes then don't depend on the frame the platform really draws.
    const auto outer = [](const QWidget& window) { return window.size().grownBy(kAssumedFrame); };
    EXPECT_EQ(outer(*form), QSize(608, 504));
    const QRect client = form->centralWidget()->rect();
    // Only direct children are taken, because geometry() is relative to the parent and a deeper
    // widget's rectangle could not be compared with the central widget's. The search finds hidden
    // children as well.
    for (QWidget* control :
         form->centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(client.contains(control->geometry()));
    }

    form->SpeedButton1Click();
    EXPECT_EQ(outer(form->Form2()), QSize(775, 212));
    EXPECT_EQ(form->Form2().pos(), QPoint(215, 131));
    // List boxes are numbered from 1 to 24, unlike the hours behind them, which count from 0.
    for (int k = 1; k <= 24; ++k) {
        EXPECT_TRUE(form->Form2().rect().contains(form->Form2().ListBox(k)->geometry()));
    }
    form->N3Click();
    EXPECT_EQ(outer(form->Form3()), QSize(279, 313));
    EXPECT_TRUE(form->Form3().rect().contains(form->Form3().Memo1->geometry()));
}

TEST_F(MainWindowTest, TabOrderFollowsTheLayout) {
    TForm1* form = &MakeForm(0);
    // The order wanted is the grid, then the navigator's buttons in the order of their enum
    // values, then the remaining controls that accept Tab. Label1 and SpeedButton1 are left out,
    // as they take no focus.
    std::vector<QWidget*> expected = {form->DBGrid1};
    for (int i = 0; i < kNavigatorButtons; ++i) {
        expected.push_back(form->DBNavigator1->Button(static_cast<NavigatorButton>(i)));
    }
    // The casts give the braced list a single element type; without them the loop would not
    // compile, since the controls are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(form->Button1), static_cast<QWidget*>(form->Button2),
                       static_cast<QWidget*>(form->Memo1), static_cast<QWidget*>(form->Memo1View),
                       static_cast<QWidget*>(form->Button3), static_cast<QWidget*>(form->Button6),
                       static_cast<QWidget*>(form->Edit1)}) {
        expected.push_back(w);
    }
    std::vector<QWidget*> chain;
    QWidget* w = form->DBGrid1;
    // The focus chain is a ring through the widgets of the window, inner ones such as viewports
    // included, so only Tab stops placed directly on the central widget or the navigator are kept.
    // The condition stands at the end because the walk starts on the grid and would otherwise stop
    // at once. The limit of 100 ends a walk that keeps collecting stops without coming back to the
    // grid.
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && form->centralWidget()->isAncestorOf(w) &&
            (w->parentWidget() == form->centralWidget() ||
             w->parentWidget() == form->DBNavigator1)) {
            chain.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != form->DBGrid1 && chain.size() < 100);
    EXPECT_EQ(chain, expected);
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder) {
    TForm1* form = &MakeForm(0);
    const QList<QAction*> bar = form->menuBar()->actions();
    // The size must be right before bar[0] and bar[1] are read, so a mismatch ends the test here.
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0], form->N1->menuAction());
    EXPECT_EQ(bar[1], form->N4->menuAction());
    EXPECT_EQ(form->N1->title(), QString("Меню"));
    EXPECT_EQ(form->N4->title(), QString("Файл"));
    // Comparing whole lists of action pointers checks the order and also catches an added item or
    // separator, which a check of single items would miss.
    EXPECT_EQ(form->N1->actions(), (QList<QAction*>{form->N2, form->N3, form->N7}));
    EXPECT_EQ(form->N4->actions(), (QList<QAction*>{form->N5, form->N6, form->N8}));
    EXPECT_EQ(form->N2->text(), QString("Очистить таблицу"));
    EXPECT_EQ(form->N3->text(), QString("О программе"));
    EXPECT_EQ(form->N7->text(), QString("График вариации"));
    EXPECT_EQ(form->N5->text(), QString("Открыть..."));
    EXPECT_EQ(form->N6->text(), QString("Записать в БД"));
    EXPECT_EQ(form->N8->text(), QString("Найти пересечения..."));
}

TEST_F(MainWindowTest, AboutWindowShowsItsSeventeenLinesDisabled) {
    TForm1* form = &MakeForm(0);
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
    TForm3& about = form->Form3();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), QString("О программе"));
    EXPECT_EQ(about.Memo1->geometry(), QRect(0, 0, 269, 277));
    EXPECT_FALSE(about.Memo1->isEnabled());
    // split keeps empty parts, so a line break after the last line would give an eighteenth, empty
    // entry and fail the comparison.
    const QStringList lines = about.Memo1->toPlainText().split('\n');
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(about.Memo1->document()->blockCount(), 17);
}

TEST_F(MainWindowTest, AboutAndHourListsWindowsShowWithoutModalityAndHideOnClose) {
    TForm1* form = &MakeForm(0);
    form->show();
    // The second round shows that closing merely hides the windows: the same objects must still
    // exist and be able to appear again.
    for (int round = 0; round < 2; ++round) {
        form->N3Click();
        form->SpeedButton1Click();
        EXPECT_TRUE(form->Form3().isVisible());
        EXPECT_TRUE(form->Form2().isVisible());
        EXPECT_FALSE(form->Form3().isModal());
        EXPECT_FALSE(form->Form2().isModal());
        // Showing a shown window again keeps it (brought to the front).
        form->N3Click();
        EXPECT_TRUE(form->Form3().isVisible());
        form->Form3().close();
        form->Form2().close();
        EXPECT_FALSE(form->Form3().isVisible());
        EXPECT_FALSE(form->Form2().isVisible());
    }
    EXPECT_TRUE(dialogs_.boxes.empty());
}

// One run of the clearing command: the records present at the start, the reply given to the
// question, and the records expected afterwards.
struct ClearCase {
    const char* name;
    int records;
    bool answer;
    int recordsAfter;
};

// WithParamInterface adds just the parameter, because the fixture already derives from
// testing::Test and must not inherit it a second time.
class ClearTableTest : public MainWindowTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTableTest, AsksAndEmptiesOnlyOnYes) {
    const ClearCase& c = GetParam();
    TForm1* form = &MakeForm(c.records);
    // The reply has to be queued before N2Click, which asks its question while it runs.
    dialogs_.answers = {c.answer};
    form->N2Click();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::YesNo);
    EXPECT_EQ(dialogs_.boxes[0].title, QString("Information"));
    EXPECT_EQ(dialogs_.boxes[0].text, QString("Хотите очистить все записи?"));
    // Emptying must leave the table open, and the grid's model must agree with the table's own
    // count.
    EXPECT_TRUE(form->Tables().Table1.Active());
    EXPECT_EQ(form->Tables().Table1.RecordCount(), c.recordsAfter);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), c.recordsAfter);
}

// With three records, No leaves 3 and Yes leaves 0. The empty table is still asked about and stays
// at 0. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Answers, ClearTableTest,
                         ::testing::Values(ClearCase{"NoKeeps", 3, false, 3},
                                           ClearCase{"YesEmpties", 3, true, 0},
                                           ClearCase{"YesOnEmptyTable", 0, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StartsWithTheTablesOpenAndTheGridOnTheFirstRecord) {
    TForm1* form = &MakeForm(5);
    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_TRUE(form->Tables().Table1.Active());
    EXPECT_TRUE(form->Tables().Table2.Active());
    EXPECT_TRUE(form->Tables().Table3.Active());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 5);
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
    EXPECT_FALSE(form->Form2().isVisible());
    EXPECT_FALSE(form->Form3().isVisible());
}

TEST_F(MainWindowTest, MissingTablesGiveTheErrorBoxAndLaterCommandsFailOnTheClosedTable) {
    // The directory exists but holds no tables. MakeForm can't be used here because it would
    // create them, so the form is built by hand as a local object.
    std::filesystem::create_directories(directory_);
    TForm1 form(directory_, dialogs_);
    // All three tables stay closed, yet the user sees one box rather than one for each table.
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    // The title is the test program's file name, as the program's own would be.
    EXPECT_EQ(dialogs_.Errors()[0].title, QString("kraneol_ui_tests"));
    EXPECT_FALSE(form.Tables().Table1.Active());
    EXPECT_FALSE(form.Tables().Table2.Active());
    EXPECT_FALSE(form.Tables().Table3.Active());
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 0);

    // First() on the closed table throws, and RunCommand turns that into a second box instead of
    // letting the exception out.
    form.RunCommand([&] { form.Tables().Table1.First(); });
    ASSERT_EQ(dialogs_.Errors().size(), 2u);
    EXPECT_EQ(dialogs_.Errors()[1].title, QString("kraneol_ui_tests"));
    EXPECT_EQ(dialogs_.Errors()[1].text,
              QString("Cannot perform this operation on a closed dataset."));
}

TEST_F(MainWindowTest, FailedCommandDropsThePendingRecordAndShowsWhatItWrote) {
    TForm1* form = &MakeForm(2);
    // The order matters: the report line is added first, then Append leaves a half-filled record
    // pending when the exception comes. The pending record must vanish, while the report line must
    // still reach Memo1.
    form->RunCommand([&] {
        form->Report().Add("written before the failure");
        form->Tables().Table1.Append();
        form->Tables().Table1PLANSHET.SetText("half");
        throw Error("'x' is not a valid integer value");
    });
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text, QString("'x' is not a valid integer value."));
    // Back in Browse state with 2 records, the table has cancelled the appended row instead of
    // posting it with "half" in it.
    EXPECT_EQ(form->Tables().Table1.State(), TableState::Browse);
    EXPECT_EQ(form->Tables().Table1.RecordCount(), 2);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(form->Memo1->toPlainText(), QString("written before the failure\n"));
    // A later move of the table posts nothing.
    form->Tables().Table1.First();
    EXPECT_EQ(form->Tables().Table1.RecordCount(), 2);
}

TEST_F(MainWindowTest, ErrorBoxTextGetsItsFullStopOnlyWhereTheMessageNeedsOne) {
    TForm1* form = &MakeForm(0);
    // One message for each outcome: a text ending in a letter gains a full stop, one that already
    // has a stop gets no second, and one ending in a blank is left as it is.
    const char* messages[] = {"'' is not a valid integer value", "Stream write error.",
                              "ends with a blank "};
    for (const char* message : messages) {
        form->RunCommand([&] { throw Error(message); });
    }
    const auto errors = dialogs_.Errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].text, QString("'' is not a valid integer value."));
    EXPECT_EQ(errors[1].text, QString("Stream write error."));
    EXPECT_EQ(errors[2].text, QString("ends with a blank "));
}

TEST_F(MainWindowTest, ReportAreaIsTheCommandsReportLinesBothWays) {
    TForm1* form = &MakeForm(0);
    // Typed by the user: the command reads it, and a text that ends with a break has no empty
    // last line.
    form->Memo1->insertPlainText("first\nsecond\n");
    std::size_t count = 0;
    std::string line1;
    // RunCommand takes the text of Memo1 into the report lines before the lambda runs and writes
    // the lines back afterwards, so the lambda sees what was typed.
    form->RunCommand([&] {
        count = form->Report().Count();
        line1 = form->Report().Get(1);
        form->Report().Add("third");
    });
    EXPECT_EQ(count, 2u);
    // Get counts from 0, so index 1 is the second line.
    EXPECT_EQ(line1, "second");
    EXPECT_EQ(form->Memo1->toPlainText(), QString("first\nsecond\nthird\n"));
    // The report joins its lines with "\r\n", while the editor's plain text uses "\n" alone.
    EXPECT_EQ(form->Report().Text(), "first\r\nsecond\r\nthird\r\n");

    // Text without a final break keeps its last line.
    form->Memo1->selectAll();
    // Inserting over a full selection replaces the old text, so just "a" and "b" remain for the
    // next command to read.
    form->Memo1->insertPlainText("a\nb");
    form->RunCommand([&] { count = form->Report().Count(); });
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(form->Report().Text(), "a\r\nb");

    // A command that clears the lines empties the area.
    form->RunCommand([&] { form->Report().Clear(); });
    EXPECT_EQ(form->Memo1->toPlainText(), QString());
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(MainWindowTest, LongReportReachesTheAreaInOnePiece) {
    TForm1* form = &MakeForm(0);
    constexpr int kLines = 100000;
    form->RunCommand([&] {
        for (int i = 0; i < kLines; ++i) form->Report().Add("line " + std::to_string(i));
    });
    // Far above the viewer's threshold: shown from the lines, the editor holds no document.
    ASSERT_TRUE(form->Memo1->isHidden());
    // isHidden() is asked instead of isVisible() because the form is never shown in this test, and
    // isVisible() would be false for both widgets.
    ASSERT_FALSE(form->Memo1View->isHidden());
    EXPECT_EQ(form->Memo1View->LineCount(), static_cast<std::size_t>(kLines));
    EXPECT_EQ(form->Memo1View->LineText(kLines - 1), QString("line %1").arg(kLines - 1));
    // An empty QTextDocument still has one block, so 1 means that no report text was put into the
    // editor.
    EXPECT_EQ(form->Memo1->document()->blockCount(), 1);
}

TEST_F(MainWindowTest, ImportLineErrorPutsTheCursorOnItsLine) {
    TForm1* form = &MakeForm(0);
    form->Memo1->insertPlainText("l0\nl1\nl2\nl3\n");
    // The line number counts from 0 as block numbers do: 2 stands for "l2", the third line, and
    // the cursor must land at its start.
    form->RunCommand([] { throw ImportLineError("'' is not a valid integer value", 2); });
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(form->Memo1->textCursor().blockNumber(), 2);
    EXPECT_EQ(form->Memo1->textCursor().positionInBlock(), 0);
    EXPECT_EQ(form->Memo1->toPlainText(), QString("l0\nl1\nl2\nl3\n"));
}

TEST_F(MainWindowTest, HourListsAreShownOnceTheCommandEnds) {
    TForm1* form = &MakeForm(0);
    HourLists& hours = form->Form2().Hours();
    // Hours count from 0 and list boxes from 1, so hour 0 fills ListBox(1) and hour 5 fills
    // ListBox(6). The exception at the end shows that entries added before a failure are displayed
    // too.
    form->RunCommand([&] {
        hours.Add(0, "4");
        hours.Add(5, "-4");
        hours.Add(5, "-");
        throw Error("stopped part-way");
    });
    EXPECT_EQ(form->Form2().ListBox(1)->model()->rowCount(), 1);
    EXPECT_EQ(form->Form2().ListBox(6)->model()->rowCount(), 2);
    EXPECT_EQ(form->Form2().ListBox(6)->model()->index(1, 0).data().toString(), QString("-"));
    EXPECT_EQ(form->Form2().ListBox(24)->model()->rowCount(), 0);
}

TEST_F(MainWindowTest, LocaleChangeReadsTheDecimalSeparatorAgain) {
    TForm1* form = &MakeForm(0);
    const char locale = ReadLocaleDecimalSeparator();
    // A separator different from the locale's is set first, so the final check can pass only if
    // the event made the form read the locale again.
    SetDecimalSeparator(locale == ',' ? '.' : ',');
    QEvent change(QEvent::LocaleChange);
    // sendEvent delivers the event before it returns and doesn't take ownership, so an event on
    // the stack is fine and no event loop has to run.
    QApplication::sendEvent(form, &change);
    EXPECT_EQ(DecimalSeparator(), locale);
}

TEST_F(MainWindowTest, ClosingTheWindowClosesTheTablesAndTheOtherWindows) {
    TForm1* form = &MakeForm(1);
    form->show();
    form->SpeedButton1Click();
    form->N3Click();
    // close() doesn't destroy the form, which form_ still owns, so its tables and side windows can
    // be examined afterwards. No answer is queued, as closing must ask nothing.
    form->close();
    EXPECT_FALSE(form->Tables().Table1.Active());
    EXPECT_FALSE(form->Tables().Table2.Active());
    EXPECT_FALSE(form->Tables().Table3.Active());
    EXPECT_FALSE(form->Form2().isVisible());
    EXPECT_FALSE(form->Form3().isVisible());
    EXPECT_TRUE(dialogs_.boxes.empty());
}

}  // namespace
}  // namespace kraneol::test
