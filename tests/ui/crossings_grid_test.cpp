/*
 * Checks that the crossings grid, its model and the crossings table stay in step. Edits go in
 * through the model's setData or the navigator buttons, and the results are read back from cell
 * text, the table's state and record number, `Stored` and the recorded dialogs. Changing the
 * grid's current row also moves the table's record and posts or drops a pending one, so the order
 * of setCurrentIndex and setData matters. Rows, columns and record numbers count from 0. The last
 * test checks the number editor's validator without a window.
 */
#include "crossings_grid.h"

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <memory>

#include "crossings_model.h"
#include "dbf/dbf.h"
#include "number_key_validator.h"
#include "qt_printers.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

class CrossingsGridTest : public WindowTest {
protected:
    void SetUp() override {
        OpenWindow(4);
        // A box shown while opening would shift the counts the tests make later; a fatal failure
        // here also skips the test body.
        ASSERT_TRUE(dialogs_.boxes.empty());
    }

    CrossingsGrid& Grid() { return *Find<CrossingsGrid>(*window_, "crossingsGrid"); }
    CrossingsModel& Model() { return Find<CrossingsGrid>(*window_, "crossingsGrid")->Model(); }
    Table& crossings() { return window_->CurrentSession().tables.crossings; }
    // Finds the column by its field name, so tests do not depend on column order. An unknown name
    // marks the test failed and returns an invalid index, since a fatal ASSERT cannot be used in a
    // function that returns a value.
    QModelIndex Cell(int row, const char* field) {
        const auto& columns = CrossingsModel::Columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (std::string(columns[i].field) == field)
                return Model().index(row, static_cast<int>(i));
        }
        ADD_FAILURE() << "no column " << field;
        return {};
    }
};

TEST_F(CrossingsGridTest, ColumnsHaveTheirTitlesWidthsAndNumberIsHidden) {
    struct Expected {
        const char* field;
        const char* title;
        int width;
    };
    // Listed in model column order; a width of -1 marks the column that must be hidden. The hidden
    // column still counts, so NUMBER is column 0 and PLANSHET is column 1.
    const Expected expected[] = {
        {"NUMBER", "Номер", -1}, {"PLANSHET", "Планшет", 54}, {"KG", "КГ", 35},
        {"GALS", "Галс", 37},    {"TIMEKG", "ВремяКГ", 56},   {"TKG", "ОтсчетКГ", 55},
        {"TIMEG", "ВремяГ", 48}, {"TG", "ОтсчетГ", 51},       {"TKGTG", "КГ-Г", 39},
        {"TGTKG", "Г-КГ", 37},   {"SQUARE", "Квадрат", 47},   {"ROOT", "Корень", 45},
    };
    ASSERT_EQ(Model().columnCount(), 12);
    for (int i = 0; i < 12; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.field);
        EXPECT_EQ(Model().FieldOf(i).Name(), e.field);
        EXPECT_EQ(Model().headerData(i, Qt::Horizontal).toString(), QString(e.title));
        if (e.width < 0) {
            EXPECT_TRUE(Grid().isColumnHidden(i));
        } else {
            EXPECT_FALSE(Grid().isColumnHidden(i));
            // The listed width is a lower bound: a column may be wider, but not narrower.
            EXPECT_GE(Grid().columnWidth(i), e.width);
        }
    }
    // The flag column has no place in the grid.
    for (int i = 0; i < 12; ++i) EXPECT_NE(Model().FieldOf(i).Name(), "DIFFERENT");
    EXPECT_EQ(Grid().verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(CrossingsGridTest, CellsShowTheFieldsAsText) {
    ASSERT_EQ(Model().rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < Model().columnCount(); ++column) {
            EXPECT_EQ(Model().index(row, column).data().toString().toStdString(),
                      crossings().TextAt(row, Model().FieldOf(column)));
        }
    }
    // Fixed values as well, because the loop above would also pass if the model and the table gave
    // the same wrong text.
    EXPECT_EQ(Cell(3, "TKG").data().toString(), QString("101.5"));
    EXPECT_EQ(Cell(2, "KG").data().toString(), QString("3"));
    EXPECT_EQ(Cell(1, "PLANSHET").data().toString(), QString("100-03-2"));
    EXPECT_EQ(Cell(0, "ROOT").data().toString(), QString());
    // Reading a cell does not move the table.
    EXPECT_EQ(crossings().RecNo(), 0);
}

TEST_F(CrossingsGridTest, NumbersFollowTheDecimalSeparator) {
    // Only the format changes, not the record: the stored 101.5 must now read 101,5 with no
    // reload.
    window_->CurrentSession().tables.SetNumberFormat({','});
    EXPECT_EQ(Cell(3, "TKG").data().toString(), QString("101,5"));
}

TEST_F(CrossingsGridTest, BadNumberInACellGivesTheErrorBoxAndKeepsTheValue) {
    EXPECT_FALSE(Model().setData(Cell(1, "TKG"), QString("1-2")));
    // Runs what is waiting in the event queue before the boxes are counted, so a box shown from a
    // queued call is counted too.
    QApplication::processEvents();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    // The message ends in an apostrophe, whose code is below the full stop's: none is added.
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("'1-2' is not a valid floating point value for field 'TKG'"));
    EXPECT_EQ(Cell(1, "TKG").data().toString(), QString("100.5"));
}

TEST_F(CrossingsGridTest, EditedCellPutsTheRecordInEditModeAndLeavingTheRowPostsIt) {
    // Selecting the cell first brings the table to record 2, so the edit and its later post
    // concern that record.
    Grid().setCurrentIndex(Cell(2, "TG"));
    EXPECT_EQ(crossings().RecNo(), 2);
    ASSERT_TRUE(Model().setData(Cell(2, "TG"), QString("12.25")));
    EXPECT_EQ(crossings().State(), TableState::Edit);
    EXPECT_EQ(Model().headerData(2, Qt::Vertical).toString(), QString("I"));
    EXPECT_EQ(Cell(2, "TG").data().toString(), QString("12.25"));

    // Going to another row is the only step here that posts: the state returns to Browse and the
    // new value can be read back from record 2.
    Grid().setCurrentIndex(Cell(0, "TG"));
    EXPECT_EQ(crossings().State(), TableState::Browse);
    EXPECT_EQ(crossings().RecNo(), 0);
    EXPECT_EQ(Stored(2, "TG"), "12.25");
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(CrossingsGridTest, TextTypedIntoACellIsPostedByTheNavigator) {
    Grid().setCurrentIndex(Cell(1, "PLANSHET"));
    ASSERT_TRUE(Model().setData(Cell(1, "PLANSHET"), QString("Лист-7")));
    // The current row stays where it is, so the post comes from the button and not from leaving
    // the row.
    window_->PressNavigatorButton(NavigatorButton::Post);
    EXPECT_EQ(crossings().State(), TableState::Browse);
    EXPECT_EQ(Stored(1, "PLANSHET"), "Лист-7");
}

TEST_F(CrossingsGridTest, UnchangedCellLeavesTheRecordBrowsing) {
    // The cell already reads 2. setData returns false here as it does for a bad number, so false
    // alone does not mean an error.
    EXPECT_FALSE(Model().setData(Cell(1, "KG"), QString("2")));
    EXPECT_EQ(crossings().State(), TableState::Browse);
}

TEST_F(CrossingsGridTest, CurrentRowAndTableRecordFollowEachOther) {
    crossings().MoveTo(3);
    // The table was moved directly, not through the grid, so the grid is told to catch up.
    Grid().SyncToTable();
    EXPECT_EQ(Grid().currentIndex().row(), 3);
    EXPECT_EQ(Model().headerData(3, Qt::Vertical).toString(), QString(QChar(0x25B8)));
    EXPECT_EQ(Model().headerData(0, Qt::Vertical).toString(), QString());

    Grid().setCurrentIndex(Cell(1, "KG"));
    EXPECT_EQ(crossings().RecNo(), 1);

    // After a command the grid stands on the record the command left current.
    window_->RunCommand([&] { crossings().Last(); });
    EXPECT_EQ(Grid().currentIndex().row(), 3);
}

TEST_F(CrossingsGridTest, AppendedRowIsDroppedWhenLeftEmptyAndKeptWhenFilled) {
    window_->PressNavigatorButton(NavigatorButton::Insert);
    EXPECT_EQ(crossings().State(), TableState::Insert);
    EXPECT_EQ(Model().rowCount(), 5);
    // The new record comes after rows 0 to 3 and becomes current at once, so the user can type
    // into it.
    EXPECT_EQ(Grid().currentIndex().row(), 4);
    EXPECT_EQ(Model().headerData(4, Qt::Vertical).toString(), QString("*"));

    // Nothing was typed, so leaving the row removes it from both the model and the table, and the
    // counts return from 5 to 4.
    Grid().setCurrentIndex(Cell(0, "KG"));
    EXPECT_EQ(Model().rowCount(), 4);
    EXPECT_EQ(crossings().RecordCount(), 4);

    window_->PressNavigatorButton(NavigatorButton::Insert);
    // One filled field is enough for the row to be kept.
    ASSERT_TRUE(Model().setData(Cell(4, "KG"), QString("77")));
    Grid().setCurrentIndex(Cell(0, "KG"));
    EXPECT_EQ(Model().rowCount(), 5);
    EXPECT_EQ(crossings().RecordCount(), 5);
    EXPECT_EQ(Stored(4, "KG"), "77");
}

TEST_F(CrossingsGridTest, PlanshetEditorIsAnEditableDropDownWithThePickList) {
    QStyleOptionViewItem option;
    QAbstractItemDelegate* delegate = Grid().itemDelegate();
    // The editor is made straight from the delegate, without opening it in the view. Deleting a
    // child widget also takes it off its parent's list, so the unique_ptr and the viewport do not
    // both delete it.
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(Grid().viewport(), option, Cell(0, "PLANSHET")));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, (QStringList{"100-03-1", "100-03-2", "100-03-3"}));

    std::unique_ptr<QWidget> numberEditor(
        delegate->createEditor(Grid().viewport(), option, Cell(0, "TKG")));
    auto* line = qobject_cast<QLineEdit*>(numberEditor.get());
    ASSERT_NE(line, nullptr);
    EXPECT_NE(qobject_cast<const NumberKeyValidator*>(line->validator()), nullptr);
}

TEST(NumberKeyValidatorTest, TakesOnlyNumberKeysWithTheCurrentSeparator) {
    struct Case {
        char separator;
        const char* text;
        bool accepted;
    };
    // Only the current separator passes: 12,5 is taken with a comma set and refused with a full
    // stop. Empty text is accepted, and the exponent letter may be of either case.
    const Case cases[] = {
        {'.', "12.5", true},  {'.', "-1E+5", true}, {'.', "+3e-2", true}, {'.', "", true},
        {'.', "12,5", false}, {',', "12,5", true},  {',', "12.5", false}, {'.', "1x", false},
        {'.', "1 2", false},  {'.', "0x1A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NumberKeyValidator validator({c.separator}, nullptr);
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        // Intermediate and Invalid both count as refused.
        EXPECT_EQ(validator.validate(text, pos) == QValidator::Acceptable, c.accepted);
    }
}

}  // namespace
}  // namespace kraneol::test
