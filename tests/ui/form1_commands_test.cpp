/*
 * Runs the form's commands by calling their click handlers, with the dialogs answered by a fake.
 * The usual path is Import, which loads a file into Memo1 and writes its lines to Table1, then
 * Button1Click for the differences, and then Button2Click or Button6Click, which put a report back
 * into Memo1. A file answer must be queued before each handler that opens a file dialog. Results
 * are read from Memo1, the grid, the table and the recorded boxes.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

#include "crossings_grid.h"
#include "crossings_model.h"
#include "dbf/dbf.h"
#include "error_box.h"
#include "form2.h"
#include "form_fixture.h"
#include "qt_printers.h"

namespace kraneol::test {
namespace {

// The commands started from the window's buttons and menu, each through RunCommand: what the
// user sees of them (report area, grid, hour lists, boxes) once they end.
class WindowCommandTest : public FormTest {
protected:
    void SetUp() override {
        // Set before the form opens, because the numbers typed and expected in these tests use a
        // full stop.
        SetDecimalSeparator('.');
        OpenForm(0);
        ASSERT_TRUE(dialogs_.boxes.empty());
    }

    // Loads `text` through the open dialog and writes it to the crossings table.
    void Import(const std::string& text) {
        const auto file = temp_ / "crossings.txt";
        WriteFileBytes(file, text);
        // Queued before N5Click, which takes it. Import therefore leaves one Open box in the list,
        // and tests that look for other boxes pick them by kind or clear the list first.
        dialogs_.files = {file};
        form_->N5Click();
        form_->N6Click();
    }
    QString Cell(int row, const char* field) {
        const auto& columns = CrossingsModel::Columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (std::string(columns[i].field) == field) {
                return form_->DBGrid1->model()->index(row, static_cast<int>(i)).data().toString();
            }
        }
        // Returned as text, so a wrong field name shows up in the failed comparison.
        return "no column";
    }
};

// The fields follow the grid's order from PLANSHET to TG, with one space between them: the first
// line has TKG 512.5 and TG 503.25. The differences TKG - TG are 9.25, -2.25 and 5.4.
constexpr const char* kThreeCrossings =
    "100-03-1 12 45 9 512.5 10 503.25\r\n"
    "100-03-1 12 46 9 498.75 11 501\r\n"
    "100-03-2 13 47 10 505.2 12 499.8\r\n";

TEST_F(WindowCommandTest, OpenLoadsTheFileIntoTheReportAreaAndWriteFillsTheGrid) {
    Import(kThreeCrossings);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Open);
    EXPECT_EQ(dialogs_.boxes[0].filters, QStringList{"Текст (*.txt)"});
    // The file's lines end in a carriage return and a line feed, but the area gives back line
    // feeds alone.
    EXPECT_EQ(form_->Memo1->toPlainText(),
              QString("100-03-1 12 45 9 512.5 10 503.25\n100-03-1 12 46 9 498.75 11 501\n"
                      "100-03-2 13 47 10 505.2 12 499.8\n"));
    EXPECT_EQ(form_->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(Cell(2, "PLANSHET"), QString("100-03-2"));
    EXPECT_EQ(Cell(0, "TG"), QString("503.25"));
    // The last record written is current.
    EXPECT_EQ(form_->DBGrid1->currentIndex().row(), 2);
}

TEST_F(WindowCommandTest, CancelledOpenChangesNothing) {
    form_->Memo1->insertPlainText("kept");
    // A queued cancel, which the fake returns without failing the test.
    dialogs_.files = {std::nullopt};
    form_->N5Click();
    EXPECT_EQ(form_->Memo1->toPlainText(), QString("kept"));
    EXPECT_TRUE(dialogs_.Errors().empty());
}

TEST_F(WindowCommandTest, OpenOfAMissingFileGivesItsErrorAndKeepsTheArea) {
    form_->Memo1->insertPlainText("kept");
    dialogs_.files = {temp_ / "missing.txt"};
    form_->N5Click();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_TRUE(dialogs_.Errors()[0].text.startsWith("Cannot open file "));
    EXPECT_TRUE(dialogs_.Errors()[0].text.contains("missing.txt"));
    EXPECT_EQ(form_->Memo1->toPlainText(), QString("kept"));
}

TEST_F(WindowCommandTest, LineThatDoesNotConvertPutsTheCursorOnItAndLeavesNoPendingRecord) {
    // The two spaces after the sheet enclose an empty field where an integer belongs, which is why
    // the message quotes an empty text.
    Import(std::string(kThreeCrossings) + "100-03-1  12 45 9 1 2 3\r\n");
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text, QString("'' is not a valid integer value."));
    // Blocks count from 0, so 3 is the fourth line, the faulty one after three good ones.
    EXPECT_EQ(form_->Memo1->textCursor().blockNumber(), 3);
    // A record begun for the faulty line must not stay open, or the grid would show a row that is
    // not in the table.
    EXPECT_NE(form_->Tables().Table1.State(), TableState::Insert);
    EXPECT_EQ(form_->DBGrid1->model()->rowCount(), form_->Tables().Table1.RecordCount());
}

TEST_F(WindowCommandTest, TypedLinesAreWrittenAsTheAreaHoldsThem) {
    // No line end follows, so this also covers a last line that is not terminated. No file is
    // involved: the command reads the area itself.
    form_->Memo1->insertPlainText("Лист-А 3 101 14 47820.5 15 47818.25");
    form_->N6Click();
    EXPECT_TRUE(dialogs_.boxes.empty());
    ASSERT_EQ(form_->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, "PLANSHET"), QString("Лист-А"));
    EXPECT_EQ(Cell(0, "TKG"), QString("47820.5"));
}

TEST_F(WindowCommandTest, DifferencesFillTheGridAndTellEachCrossingBeyondTheTolerance) {
    Import(kThreeCrossings);
    form_->Edit1->setText("2");
    form_->Button1Click();
    // 512.5 - 503.25 = 9.25 exceeds 3 × 2; -2.25 and 505.2 - 499.8 = 5.4 do not.
    const auto messages = dialogs_.OfKind(FakeDialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, ProgramTitleText());
    EXPECT_EQ(messages[0].text, QString("Разница на пересечении превышает допустимую точность"));
    EXPECT_TRUE(dialogs_.Errors().empty());
    // The sign chooses the column: 9.25 goes to TKGTG, while -2.25 is stored as 2.25 in TGTKG. The
    // square of 2.25 is 5.0625.
    EXPECT_EQ(Cell(0, "TKGTG"), QString("9.25"));
    EXPECT_EQ(Cell(1, "TGTKG"), QString("2.25"));
    EXPECT_EQ(Cell(1, "SQUARE"), QString("5.0625"));
}

TEST_F(WindowCommandTest, RegionVariationThatIsNotANumberGivesTheErrorBox) {
    Import(kThreeCrossings);
    form_->Edit1->setText("x");
    form_->Button1Click();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text, QString("'x' is not a valid floating point value."));
}

// A blunder whose square does not fit its field stops the command there, and the grid shows that
// crossing, with the records before it done and the rest as they were.
TEST_F(WindowCommandTest, DifferencesStopAtABlunderAndLeaveItsCrossingCurrent) {
    // The second difference is 150001 - 50000 = 100001, whose square 10000200001 has 11 digits. A
    // field of width 19 with 8 decimals and the point has room for 10 before the point.
    Import(
        "100-03-1 7 40 9 50001 10 50004\r\n"
        "100-03-1 7 41 9 150001 10 50000\r\n"
        "100-03-2 8 42 9 50002 10 50001\r\n");
    form_->Button1Click();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("Value 10000200001 does not fit field 'SQUARE' (N 19.8)"));
    EXPECT_EQ(form_->Tables().Table1.RecNo(), 1);
    EXPECT_EQ(form_->DBGrid1->currentIndex().row(), 1);
    // The first crossing was finished before the stop: 50001 - 50004 = -3, whose square is 9.
    EXPECT_EQ(Cell(0, "SQUARE"), QString("9"));
    // The differences of the last two crossings, 100001 and 1, are positive and would stand in
    // TKGTG. The blanks show that the failed crossing keeps no half result and that the third was
    // not reached.
    EXPECT_EQ(Cell(1, "TKGTG"), QString(""));
    EXPECT_EQ(Cell(2, "TKGTG"), QString(""));
}

TEST_F(WindowCommandTest, CommandOnAClosedTableGivesTheEnginesMessage) {
    // Closing gives no box of its own, so the single error counted below comes from the report
    // command.
    form_->RunCommand([&] { form_->Tables().Table1.Close(); });
    form_->Button2Click();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].title, ProgramTitleText());
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("Cannot perform this operation on a closed dataset."));
}

TEST_F(WindowCommandTest, ReportListsTheCrossingsInTheReportArea) {
    Import(kThreeCrossings);
    form_->Button1Click();
    form_->Button2Click();
    EXPECT_TRUE(dialogs_.Errors().empty());
    const QString shown = form_->Memo1->toPlainText();
    // Without this check the comparison below would also pass if both the report and the area were
    // empty.
    EXPECT_FALSE(shown.isEmpty());
    // Joins the report's lines with a line feed after each, the last one included, so the area
    // must hold exactly these lines and end with a line end.
    EXPECT_EQ(shown.toStdString(), [&] {
        std::string text;
        for (std::size_t i = 0; i < form_->Report().Count(); ++i) {
            text += form_->Report().Get(i) + "\n";
        }
        return text;
    }());
}

TEST_F(WindowCommandTest, SaveWritesTheAreaUnderTheNameGiven) {
    form_->Memo1->insertPlainText("first\nsecond\n");
    // The name has no extension and the file is read back under the same name, so none may be
    // added.
    const auto file = temp_ / "report";
    dialogs_.files = {file};
    form_->Button3Click();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Save);
    EXPECT_EQ(dialogs_.boxes[0].filters,
              (QStringList{"Текст (*.txt)", "Word (*.doc)", "All (*.*)"}));
    // The area's line feeds are written as carriage return and line feed pairs.
    EXPECT_EQ(ReadFileBytes(file), "first\r\nsecond\r\n");

    dialogs_.files = {std::nullopt};
    form_->Button3Click();
    EXPECT_TRUE(dialogs_.Errors().empty());
}

TEST_F(WindowCommandTest, CorrectionShowsItsReportAndTheHourLists) {
    Import(kThreeCrossings);
    form_->Button1Click();
    // Drops the boxes of the import and of the differences, so the checks below see the
    // correction's own.
    dialogs_.boxes.clear();
    form_->Edit1->setText("18");
    form_->Button6Click();
    EXPECT_TRUE(dialogs_.Errors().empty());
    EXPECT_FALSE(form_->Memo1->toPlainText().isEmpty());
    // Each difference went to the list of its hour, and the lists were padded to one length.
    TForm2& lists = form_->Form2();
    const int rows = lists.ListBox(10)->model()->rowCount();
    // Padding makes this the common length of the lists, not the number of differences in list 10.
    // The check for more than 0 keeps the loop below from passing on 24 empty lists.
    EXPECT_GT(rows, 0);
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(lists.ListBox(k)->model()->rowCount(), rows);
    EXPECT_EQ(lists.ListBox(10)->model()->index(0, 0).data().toString(), QString("9.25"));
    // The lists are filled without their form being shown.
    EXPECT_FALSE(lists.isVisible());
}

}  // namespace
}  // namespace kraneol::test
