/*
 * Runs the window's commands against an initially empty crossings table and checks what they leave
 * in the report area, the grid, the hour lists and the recorded boxes. Most tests go through
 * Import, which loads a text into the report area and from there writes it to the table; the
 * differences, the report and the correction then work on those records. Answers to file boxes are
 * queued in dialogs_ before the command that asks for them. Boxes add up over a test, so counts
 * include those of earlier commands.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

#include "crossings_grid.h"
#include "crossings_model.h"
#include "dbf/dbf.h"
#include "error_box.h"
#include "hour_lists_window.h"
#include "qt_printers.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

// The commands started from the window's buttons and menu, each through RunCommand: what the
// user sees of them (report area, grid, hour lists, boxes) once they end.
class WindowCommandTest : public WindowTest {
protected:
    void SetUp() override {
        OpenWindow(0);
        // Opening the window shows no box, so every box counted later comes from the test's own
        // commands.
        ASSERT_TRUE(dialogs_.boxes.empty());
    }

    // Loads `text` through the open dialog and writes it to the crossings table.
    void Import(const std::string& text) {
        const auto file = temp_ / "crossings.txt";
        WriteFileBytes(file, text);
        // The open box takes its answer from here, so this must come before OpenCrossingLines.
        // Each Import leaves one box of kind Open behind in dialogs_.boxes.
        dialogs_.files = {file};
        window_->OpenCrossingLines();
        // Takes the lines from the report area and not from the file, so it depends on the load
        // before it.
        window_->WriteToDatabase();
    }
    // The text the grid shows for a field, found by the field's name so that the tests do not
    // depend on the order of the columns.
    QString Cell(int row, const char* field) {
        const auto& columns = CrossingsModel::Columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (std::string(columns[i].field) == field) {
                return Find<CrossingsGrid>(*window_, "crossingsGrid")
                    ->model()
                    ->index(row, static_cast<int>(i))
                    .data()
                    .toString();
            }
        }
        // Differs from the empty text of a blank cell, so a misspelt field cannot pass for a value
        // not yet computed.
        return "no column";
    }
};

// The fifth item of a line becomes TKG and the seventh TG, each with a whole number in front of
// it. The differences TKG - TG are 9.25, -2.25 and 5.4.
constexpr const char* kThreeCrossings =
    "100-03-1 12 45 9 512.5 10 503.25\r\n"
    "100-03-1 12 46 9 498.75 11 501\r\n"
    "100-03-2 13 47 10 505.2 12 499.8\r\n";

TEST_F(WindowCommandTest, OpenLoadsTheFileIntoTheReportAreaAndWriteFillsTheGrid) {
    Import(kThreeCrossings);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Open);
    EXPECT_EQ(dialogs_.boxes[0].filters, QStringList{"Текст (*.txt)"});
    // The editor holds plain line feeds in place of the file's CR LF. The line feed at the end
    // opens an empty fourth line, which gives no record: the grid has 3 rows.
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(),
              QString("100-03-1 12 45 9 512.5 10 503.25\n100-03-1 12 46 9 498.75 11 501\n"
                      "100-03-2 13 47 10 505.2 12 499.8\n"));
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 3);
    EXPECT_EQ(Cell(2, "PLANSHET"), QString("100-03-2"));
    EXPECT_EQ(Cell(0, "TG"), QString("503.25"));
    // The last record written is current.
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->currentIndex().row(), 2);
}

TEST_F(WindowCommandTest, CancelledOpenChangesNothing) {
    Find<QPlainTextEdit>(*window_, "reportEditor")->insertPlainText("kept");
    dialogs_.files = {std::nullopt};
    window_->OpenCrossingLines();
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), QString("kept"));
    EXPECT_TRUE(dialogs_.Errors().empty());
}

TEST_F(WindowCommandTest, OpenOfAMissingFileGivesItsErrorAndKeepsTheArea) {
    Find<QPlainTextEdit>(*window_, "reportEditor")->insertPlainText("kept");
    dialogs_.files = {temp_ / "missing.txt"};
    window_->OpenCrossingLines();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_TRUE(dialogs_.Errors()[0].text.startsWith("Cannot open file "));
    EXPECT_TRUE(dialogs_.Errors()[0].text.contains("missing.txt"));
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), QString("kept"));
}

TEST_F(WindowCommandTest, LineThatDoesNotConvertPutsTheCursorOnItAndLeavesNoPendingRecord) {
    // The two spaces after the first item enclose an empty one, which is the '' of the message.
    // The three good lines come first, so the bad line is number 3 counted from 0.
    Import(std::string(kThreeCrossings) + "100-03-1  12 45 9 1 2 3\r\n");
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text, QString("'' is not a valid integer value."));
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->textCursor().blockNumber(), 3);
    // A record left in the Insert state would still be waiting to be posted, and could be written
    // by a later command.
    EXPECT_NE(window_->CurrentSession().tables.crossings.State(), TableState::Insert);
    // Compared with the table and not with a fixed number: what matters is that the grid shows
    // just the records that are there.
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(),
              window_->CurrentSession().tables.crossings.RecordCount());
}

TEST_F(WindowCommandTest, TypedLinesAreWrittenAsTheAreaHoldsThem) {
    Find<QPlainTextEdit>(*window_, "reportEditor")
        ->insertPlainText("Лист-А 3 101 14 47820.5 15 47818.25");
    window_->WriteToDatabase();
    EXPECT_TRUE(dialogs_.boxes.empty());
    ASSERT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, "PLANSHET"), QString("Лист-А"));
    EXPECT_EQ(Cell(0, "TKG"), QString("47820.5"));
}

TEST_F(WindowCommandTest, DifferencesFillTheGridAndTellEachCrossingBeyondTheTolerance) {
    Import(kThreeCrossings);
    Find<QLineEdit>(*window_, "regionVariationEntry")->setText("2");
    window_->ComputeDifferences();
    // 512.5 - 503.25 = 9.25 exceeds 3 × 2; -2.25 and 505.2 - 499.8 = 5.4 do not.
    const auto messages = dialogs_.OfKind(FakeDialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, ProgramTitleText());
    EXPECT_EQ(messages[0].text, QString("Разница на пересечении превышает допустимую точность"));
    EXPECT_TRUE(dialogs_.Errors().empty());
    EXPECT_EQ(Cell(0, "TKGTG"), QString("9.25"));
    // TGTKG is the same difference with the sign turned: 498.75 - 501 = -2.25 gives 2.25 here, and
    // its square is 5.0625.
    EXPECT_EQ(Cell(1, "TGTKG"), QString("2.25"));
    EXPECT_EQ(Cell(1, "SQUARE"), QString("5.0625"));
}

TEST_F(WindowCommandTest, RegionVariationThatIsNotANumberGivesTheErrorBox) {
    Import(kThreeCrossings);
    // The entry accepts any text; it is converted only when a command needs the number.
    Find<QLineEdit>(*window_, "regionVariationEntry")->setText("x");
    window_->ComputeDifferences();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text, QString("'x' is not a valid floating point value."));
}

// A blunder whose square does not fit its field stops the command there, and the grid shows that
// crossing, with the records before it done and the rest as they were.
TEST_F(WindowCommandTest, DifferencesStopAtABlunderAndLeaveItsCrossingCurrent) {
    // The second line differs by 150001 - 50000 = 100001, whose square 10000200001 has 11 digits
    // before the point. A field of width 19 with 8 decimals and the point itself leaves room for
    // 10.
    Import(
        "100-03-1 7 40 9 50001 10 50004\r\n"
        "100-03-1 7 41 9 150001 10 50000\r\n"
        "100-03-2 8 42 9 50002 10 50001\r\n");
    window_->ComputeDifferences();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("Value 10000200001 does not fit field 'SQUARE' (N 19.8)"));
    EXPECT_EQ(window_->CurrentSession().tables.crossings.RecNo(), 1);
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->currentIndex().row(), 1);
    // The first record was finished before the stop: 50001 - 50004 = -3, squared 9.
    EXPECT_EQ(Cell(0, "SQUARE"), QString("9"));
    // The difference itself would have fitted, yet it is blank as well: a record that fails is
    // dropped whole and not stored in part.
    EXPECT_EQ(Cell(1, "TKGTG"), QString(""));
    EXPECT_EQ(Cell(2, "TKGTG"), QString(""));
}

TEST_F(WindowCommandTest, CommandOnAClosedTableGivesTheEnginesMessage) {
    // Closed from inside a command, so the window has gone through the end of that command before
    // the report is asked for.
    window_->RunCommand([&] { window_->CurrentSession().tables.crossings.Close(); });
    window_->ReportByControlLine();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].title, ProgramTitleText());
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("Cannot perform this operation on a closed dataset."));
}

TEST_F(WindowCommandTest, ReportListsTheCrossingsInTheReportArea) {
    Import(kThreeCrossings);
    window_->ComputeDifferences();
    window_->ReportByControlLine();
    EXPECT_TRUE(dialogs_.Errors().empty());
    const QString shown = Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText();
    EXPECT_FALSE(shown.isEmpty());
    // Rebuilds the expected text from the session's report, each line followed by a line feed, so
    // the area must match it to the last character.
    EXPECT_EQ(shown.toStdString(), [&] {
        std::string text;
        for (std::size_t i = 0; i < window_->CurrentSession().report.Count(); ++i) {
            text += window_->CurrentSession().report.Get(i) + "\n";
        }
        return text;
    }());
}

TEST_F(WindowCommandTest, SaveWritesTheAreaUnderTheNameGiven) {
    Find<QPlainTextEdit>(*window_, "reportEditor")->insertPlainText("first\nsecond\n");
    // Has no extension although the first filter is for *.txt: the file is written under exactly
    // the name given.
    const auto file = temp_ / "report";
    dialogs_.files = {file};
    window_->SaveReportAs();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Save);
    EXPECT_EQ(dialogs_.boxes[0].filters,
              (QStringList{"Текст (*.txt)", "Word (*.doc)", "All (*.*)"}));
    // The line feeds of the editor are written as CR LF.
    EXPECT_EQ(ReadFileBytes(file), "first\r\nsecond\r\n");

    dialogs_.files = {std::nullopt};
    window_->SaveReportAs();
    EXPECT_TRUE(dialogs_.Errors().empty());
}

TEST_F(WindowCommandTest, CorrectionShowsItsReportAndTheHourLists) {
    Import(kThreeCrossings);
    window_->ComputeDifferences();
    // Drops the boxes of the import and the differences, so that the error check below sees the
    // correction alone.
    dialogs_.boxes.clear();
    Find<QLineEdit>(*window_, "regionVariationEntry")->setText("18");
    window_->ComputeCorrection();
    EXPECT_TRUE(dialogs_.Errors().empty());
    EXPECT_FALSE(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText().isEmpty());
    // Each difference went to the list of its hour, and the lists were padded to one length.
    HourListsWindow& lists = window_->ListsWindow();
    // View 10 shows list 9, the hour given before TKG in the first two crossings, so it is sure to
    // hold differences.
    const int rows = lists.ListView(10)->model()->rowCount();
    EXPECT_GT(rows, 0);
    // Holds for hours without a crossing too, because of the padding.
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(lists.ListView(k)->model()->rowCount(), rows);
    EXPECT_EQ(lists.ListView(10)->model()->index(0, 0).data().toString(), QString("9.25"));
    // The lists are filled and refreshed while their window stays hidden; the correction does not
    // open it.
    EXPECT_FALSE(lists.isVisible());
}

}  // namespace
}  // namespace kraneol::test
