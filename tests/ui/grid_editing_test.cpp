#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "crossings_grid.h"
#include "crossings_model.h"
#include "dbf/dbf.h"
#include "form_fixture.h"
#include "qt_printers.h"

namespace kraneol::test {
namespace {

void KeyPress(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
}
void KeyRelease(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &event);
}
void KeyClick(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {}) {
    KeyPress(widget, key, modifiers, text);
    KeyRelease(widget, key, modifiers);
}
// The events the keys left, the queued ones they post in turn included.
void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}
void PressEnter(QWidget* widget) {
    KeyClick(widget, Qt::Key_Return, Qt::NoModifier, "\r");
    Settle();
}
// Types `text` character by character.
void KeyClicks(QWidget* widget, const QString& text) {
    for (const QChar c : text) KeyClick(widget, 0, Qt::NoModifier, QString(c));
}

// The grid and the window as a user of a data grid types into them: edits that survive a failed
// command, a bad number kept in its editor, Enter and Down, the menu bar from the keyboard, and
// values that fit their columns.
class GridEditingTest : public FormTest {
protected:
    void SetUp() override {
        SetDecimalSeparator('.');
        OpenForm(3);
        form_->show();
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(dialogs_.boxes.empty());
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    CrossingsGrid& Grid() { return *form_->DBGrid1; }
    Table& Table1() { return form_->Tables().Table1; }
    QModelIndex Cell(int row, const char* field) {
        const auto& columns = CrossingsModel::Columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (std::string(columns[i].field) == field)
                return Grid().model()->index(row, static_cast<int>(i));
        return {};
    }
    // Opens the editor on `cell` and types `text` into it, as the keyboard would.
    QLineEdit* TypeInto(const QModelIndex& cell, const QString& text) {
        Grid().setCurrentIndex(cell);
        Grid().edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor == nullptr) editor = Grid().viewport()->findChild<QLineEdit*>();
        if (editor == nullptr) return nullptr;
        editor->selectAll();
        KeyClicks(editor, text);
        return editor;
    }
};

struct FailingCommand {
    const char* name;
    void (*run)(TForm1& form, FakeDialogs& dialogs, const std::filesystem::path& dir);
};
void PrintTo(const FailingCommand& command, std::ostream* out) { *out << command.name; }

class EditSurvivesTest : public GridEditingTest,
                         public ::testing::WithParamInterface<FailingCommand> {};

TEST_P(EditSurvivesTest, UsersEditLeftInTheRecordSurvivesAFailedCommand) {
    // The user changes KG of the second record and leaves the cell: the record is being edited.
    ASSERT_NE(TypeInto(Cell(1, "KG"), "77"), nullptr);
    Grid().CommitEditor();
    ASSERT_EQ(Table1().State(), TableState::Edit);

    GetParam().run(*form_, dialogs_, temp_.path());
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(Cell(1, "KG").data().toString(), QString("77"));
    EXPECT_EQ(Stored(1, "KG"), "77");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EditSurvivesTest,
    ::testing::Values(
        FailingCommand{"OpenOfAMissingFile",
                       [](TForm1& form, FakeDialogs& dialogs, const std::filesystem::path& dir) {
                           dialogs.files = {dir / "missing.txt"};
                           form.N5Click();
                       }},
        FailingCommand{"SaveIntoADirectoryThatIsNot",
                       [](TForm1& form, FakeDialogs& dialogs, const std::filesystem::path& dir) {
                           dialogs.files = {dir / "no" / "such" / "report.txt"};
                           form.Button3Click();
                       }},
        FailingCommand{"DifferencesWithABadVariation",
                       [](TForm1& form, FakeDialogs&, const std::filesystem::path&) {
                           form.Edit1->setText("x");
                           form.Button1Click();
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridEditingTest, CommandsOwnPendingRecordIsStillDropped) {
    form_->RunCommand([&] {
        Table1().Append();
        form_->Tables().Table1PLANSHET.SetText("half");
        throw Error("'x' is not a valid integer value");
    });
    EXPECT_EQ(Table1().RecordCount(), 3);
}

TEST_F(GridEditingTest, BadNumberKeepsItsEditorAndTextUntilCorrectedOrCancelled) {
    QLineEdit* editor = TypeInto(Cell(1, "TKG"), "1-2");
    ASSERT_NE(editor, nullptr);
    PressEnter(editor);
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("'1-2' is not a valid floating point value for field 'TKG'"));
    // The editor is still there with what was typed, on its cell.
    ASSERT_EQ(Grid().viewport()->findChild<QLineEdit*>(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QString("1-2"));
    EXPECT_EQ(Grid().currentIndex(), Cell(1, "TKG"));

    // Leaving the cell with the mouse keeps it too.
    Grid().setCurrentIndex(Cell(2, "KG"));
    Settle();
    EXPECT_EQ(Grid().currentIndex(), Cell(1, "TKG"));
    EXPECT_EQ(editor->text(), QString("1-2"));

    // Corrected, Enter stores it and moves on.
    editor->setText("12.5");
    PressEnter(editor);
    EXPECT_EQ(Cell(1, "TKG").data().toString(), QString("12.5"));
    EXPECT_EQ(Grid().currentIndex(), Cell(1, "TIMEG"));
}

TEST_F(GridEditingTest, EscGivesUpABadNumber) {
    QLineEdit* editor = TypeInto(Cell(0, "TG"), "e-");
    ASSERT_NE(editor, nullptr);
    PressEnter(editor);
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    KeyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Grid().viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_TRUE(Grid().CommitEditor());
    EXPECT_EQ(Cell(0, "TG").data().toString().toStdString(), Stored(0, "TG"));
}

TEST_F(GridEditingTest, ClosingTheWindowOverABadNumberStillClosesTheTables) {
    QLineEdit* editor = TypeInto(Cell(0, "TG"), "1e");
    ASSERT_NE(editor, nullptr);
    PressEnter(editor);
    form_->close();
    EXPECT_FALSE(Table1().Active());
    EXPECT_FALSE(form_->Tables().Table3.Active());
}

TEST_F(GridEditingTest, EnterStoresTheCellAndMovesOn) {
    QLineEdit* editor = TypeInto(Cell(0, "KG"), "41");
    ASSERT_NE(editor, nullptr);
    PressEnter(editor);
    EXPECT_EQ(Cell(0, "KG").data().toString(), QString("41"));
    EXPECT_EQ(Grid().currentIndex(), Cell(0, "GALS"));
    // From the last column Enter goes on to the next row, which stores the record.
    Grid().setCurrentIndex(Cell(0, "ROOT"));
    KeyClick(&Grid(), Qt::Key_Return);
    EXPECT_EQ(Grid().currentIndex(), Cell(1, "PLANSHET"));
    EXPECT_EQ(Stored(0, "KG"), "41");
}

TEST_F(GridEditingTest, DownOnTheLastRowAppendsARecord) {
    Grid().setCurrentIndex(Cell(2, "KG"));
    KeyClick(&Grid(), Qt::Key_Down);
    EXPECT_EQ(Table1().State(), TableState::Insert);
    EXPECT_EQ(Grid().model()->rowCount(), 4);
    EXPECT_EQ(Grid().currentIndex().row(), 3);
    // Down again on the new, empty record does not append a second one.
    KeyClick(&Grid(), Qt::Key_Down);
    EXPECT_EQ(Grid().model()->rowCount(), 4);
}

TEST_F(GridEditingTest, DownWhileTypingIntoTheLastRowStoresTheCellAndAppends) {
    QLineEdit* editor = TypeInto(Cell(2, "GALS"), "501");
    ASSERT_NE(editor, nullptr);
    KeyClick(editor, Qt::Key_Down);
    Settle();
    EXPECT_EQ(Stored(2, "GALS"), "501");
    EXPECT_EQ(Table1().State(), TableState::Insert);
    EXPECT_EQ(Grid().model()->rowCount(), 4);
}

TEST_F(GridEditingTest, F10AndAltAloneOpenTheMenuBar) {
    for (const auto& press :
         {std::vector<Qt::Key>{Qt::Key_F10}, std::vector<Qt::Key>{Qt::Key_Alt}}) {
        Grid().setFocus();
        Settle();
        if (press[0] == Qt::Key_Alt) {
            KeyPress(&Grid(), Qt::Key_Alt, Qt::AltModifier);
            KeyRelease(&Grid(), Qt::Key_Alt);
        } else {
            KeyClick(&Grid(), Qt::Key_F10);
        }
        Settle();
        EXPECT_EQ(form_->menuBar()->activeAction(), form_->N1->menuAction()) << press[0];
        form_->N1->close();
        form_->menuBar()->setActiveAction(nullptr);
        Settle();
    }
    // Alt as part of a chord opens nothing.
    Grid().setFocus();
    KeyPress(&Grid(), Qt::Key_Alt, Qt::AltModifier);
    KeyClick(&Grid(), Qt::Key_X, Qt::AltModifier, "x");
    KeyRelease(&Grid(), Qt::Key_Alt);
    EXPECT_EQ(form_->menuBar()->activeAction(), nullptr);
}

TEST_F(GridEditingTest, WidestValuesOfASurveyFitTheirColumns) {
    // Readings of six digits before the point and two after, line numbers of six digits.
    form_->RunCommand([&] {
        SurveyTables& t = form_->Tables();
        t.Table1.Append();
        t.Table1PLANSHET.SetText("100-03-1");
        t.Table1KG.SetNumber(999999);
        t.Table1GALS.SetNumber(999999);
        t.Table1TIMEKG.SetNumber(23);
        t.Table1TIMEG.SetNumber(23);
        t.Table1TKG.SetNumber(999999.99);
        t.Table1TG.SetNumber(900000.01);
        t.Table1TKGTG.SetNumber(-999999.99);
        t.Table1TGTKG.SetNumber(-999999.99);
        t.Table1SQUARE.SetNumber(99999.99 * 99999.99);
        t.Table1ROOT.SetNumber(999999.99);
        t.Table1.Post();
    });
    const int row = 3;
    // Measured as the text is laid out when painted, to the fraction of a pixel.
    const QFontMetricsF metrics(Grid().font());
    for (int column = 0; column < Grid().model()->columnCount(); ++column) {
        if (Grid().isColumnHidden(column)) continue;
        const QString text = Grid().model()->index(row, column).data().toString();
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(text), Grid().TextRoom(Grid().columnWidth(column)));
    }

    // The map sheet's editor shows 25 characters.
    Grid().setCurrentIndex(Cell(0, "PLANSHET"));
    Grid().edit(Cell(0, "PLANSHET"));
    auto* combo = Grid().viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    const QString sheet(25, QLatin1Char('0'));
    combo->setEditText(sheet);
    EXPECT_LE(combo->lineEdit()->fontMetrics().horizontalAdvance(sheet),
              combo->lineEdit()->contentsRect().width());
}

TEST_F(GridEditingTest, RegionVariationEntryShowsSixCharacters) {
    QLineEdit& entry = *form_->Edit1;
    for (const QString& text : {QString("1000.5"), QString("-999.9"), QString("100000")}) {
        entry.setText(text);
        entry.home(false);
        const int start = entry.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        entry.end(false);
        const int end = entry.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        // The text did not scroll: the cursor went the whole width of the text.
        EXPECT_GE(end - start, entry.fontMetrics().horizontalAdvance(text) - 1)
            << text.toStdString();
        entry.home(false);
        EXPECT_EQ(entry.inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), start);
    }
}

}  // namespace
}  // namespace kraneol::test
