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
#include "qt_printers.h"
#include "window_fixture.h"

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
class GridEditingTest : public WindowTest {
protected:
    void SetUp() override {
        OpenWindow(3);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(dialogs_.boxes.empty());
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    CrossingsGrid& Grid() { return *Find<CrossingsGrid>(*window_, "crossingsGrid"); }
    Table& crossings() { return window_->CurrentSession().tables.crossings; }
    QModelIndex Cell(int row, const char* field) {
        const auto& columns = CrossingsModel::Columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (std::string(columns[i].field) == field)
                return Grid().model()->index(row, static_cast<int>(i));
        return {};
    }
    // Every shown cell of `row` shows its text whole, measured as the text is laid out when
    // painted, to the fraction of a pixel.
    void ExpectRowFits(int row) {
        const QFontMetricsF metrics(Grid().font());
        for (int column = 0; column < Grid().model()->columnCount(); ++column) {
            if (Grid().isColumnHidden(column)) continue;
            const QString text = Grid().model()->index(row, column).data().toString();
            SCOPED_TRACE(text.toStdString());
            EXPECT_LE(metrics.horizontalAdvance(text), Grid().TextRoom(Grid().columnWidth(column)));
        }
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
    void (*run)(MainWindow& window, FakeDialogs& dialogs, const std::filesystem::path& dir);
};
void PrintTo(const FailingCommand& command, std::ostream* out) { *out << command.name; }

class EditSurvivesTest : public GridEditingTest,
                         public ::testing::WithParamInterface<FailingCommand> {};

TEST_P(EditSurvivesTest, UsersEditLeftInTheRecordSurvivesAFailedCommand) {
    // The user changes KG of the second record and leaves the cell: the record is being edited.
    ASSERT_NE(TypeInto(Cell(1, "KG"), "77"), nullptr);
    Grid().CommitEditor();
    ASSERT_EQ(crossings().State(), TableState::Edit);

    GetParam().run(*window_, dialogs_, temp_.path());
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(Cell(1, "KG").data().toString(), QString("77"));
    EXPECT_EQ(Stored(1, "KG"), "77");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EditSurvivesTest,
    ::testing::Values(FailingCommand{"OpenOfAMissingFile",
                                     [](MainWindow& window, FakeDialogs& dialogs,
                                        const std::filesystem::path& dir) {
                                         dialogs.files = {dir / "missing.txt"};
                                         window.OpenCrossingLines();
                                     }},
                      FailingCommand{"SaveIntoADirectoryThatIsNot",
                                     [](MainWindow& window, FakeDialogs& dialogs,
                                        const std::filesystem::path& dir) {
                                         dialogs.files = {dir / "no" / "such" / "report.txt"};
                                         window.SaveReportAs();
                                     }},
                      FailingCommand{
                          "DifferencesWithABadVariation",
                          [](MainWindow& window, FakeDialogs&, const std::filesystem::path&) {
                              Find<QLineEdit>(window, "regionVariationEntry")->setText("x");
                              window.ComputeDifferences();
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridEditingTest, CommandsOwnPendingRecordIsStillDropped) {
    window_->RunCommand([&] {
        crossings().Append();
        window_->CurrentSession().tables.crossing.planshet.SetText("half");
        throw Error("'x' is not a valid integer value");
    });
    EXPECT_EQ(crossings().RecordCount(), 3);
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
    window_->close();
    EXPECT_FALSE(crossings().Active());
    EXPECT_FALSE(window_->CurrentSession().tables.correctedCrossings.Active());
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
    EXPECT_EQ(crossings().State(), TableState::Insert);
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
    EXPECT_EQ(crossings().State(), TableState::Insert);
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
        EXPECT_EQ(window_->menuBar()->activeAction(),
                  Find<QMenu>(*window_, "mainMenu")->menuAction())
            << press[0];
        Find<QMenu>(*window_, "mainMenu")->close();
        window_->menuBar()->setActiveAction(nullptr);
        Settle();
    }
    // Alt as part of a chord opens nothing.
    Grid().setFocus();
    KeyPress(&Grid(), Qt::Key_Alt, Qt::AltModifier);
    KeyClick(&Grid(), Qt::Key_X, Qt::AltModifier, "x");
    KeyRelease(&Grid(), Qt::Key_Alt);
    EXPECT_EQ(window_->menuBar()->activeAction(), nullptr);
}

TEST_F(GridEditingTest, WidestValuesOfASurveyFitTheirColumns) {
    // Readings of six digits before the point and two after, line numbers of six digits.
    window_->RunCommand([&] {
        SurveyTables& t = window_->CurrentSession().tables;
        t.crossings.Append();
        t.crossing.planshet.SetText("100-03-1");
        t.crossing.kg.SetNumber(999999);
        t.crossing.gals.SetNumber(999999);
        t.crossing.timekg.SetNumber(23);
        t.crossing.timeg.SetNumber(23);
        t.crossing.tkg.SetNumber(999999.99);
        t.crossing.tg.SetNumber(900000.01);
        t.crossing.tkgtg.SetNumber(-999999.99);
        t.crossing.tgtkg.SetNumber(-999999.99);
        t.crossing.square.SetNumber(99999.99 * 99999.99);
        t.crossing.root.SetNumber(999999.99);
        t.crossings.Post();
    });
    ExpectRowFits(3);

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

// Crossings found in line data carry readings with eight decimals, and their differences as
// many: the columns widen to the values in sight, the rows scrolled to later included.
TEST_F(GridEditingTest, ReadingsWithEightDecimalsFitTheirColumns) {
    constexpr int kRows = 300;
    constexpr int kWideRow = 250;  // far below the rows in sight at first
    window_->RunCommand([&] {
        SurveyTables& t = window_->CurrentSession().tables;
        for (int i = 0; i < kRows; ++i) {
            const bool near = i == 2;
            const bool far = i == kWideRow;
            t.crossings.Append();
            t.crossing.planshet.SetText("lines");
            t.crossing.kg.SetNumber(900 + i % 3);
            t.crossing.gals.SetNumber(i);
            t.crossing.timekg.SetNumber(10);
            t.crossing.timeg.SetNumber(11);
            t.crossing.tkg.SetNumber(near ? 50006.49304023 : far ? 950006.49304023 : 50000);
            t.crossing.tg.SetNumber(near ? 50006.98765432 : far ? 949990.12345678 : 50000);
            t.crossings.Post();
        }
    });
    window_->ComputeDifferences();  // "РазностьМПЗ": differences of eight decimals too
    ASSERT_TRUE(dialogs_.Errors().empty()) << dialogs_.Errors()[0].text.toStdString();
    // The command left the grid on its last record; the user scrolls up to the first ones and
    // then down to the far one.
    Grid().scrollTo(Cell(5, "TKG"));
    Settle();
    ASSERT_EQ(Cell(5, "TKG").data().toString(), QString("50006.49304023"));
    ExpectRowFits(5);
    Grid().scrollTo(Cell(3 + kWideRow, "TKG"));
    Settle();
    ASSERT_EQ(Cell(3 + kWideRow, "TKG").data().toString(), QString("950006.49304023"));
    ASSERT_EQ(Cell(3 + kWideRow, "TG").data().toString(), QString("949990.12345678"));
    ExpectRowFits(3 + kWideRow);
}

TEST_F(GridEditingTest, RegionVariationEntryShowsSixCharacters) {
    QLineEdit& entry = *Find<QLineEdit>(*window_, "regionVariationEntry");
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
