/*
 * Drives the main window from the text of a survey to the table, report and hour lists made of it,
 * with scripted dialogs standing in for the user. A test queues what the dialogs will return in
 * files and answers, calls a command on the window, then checks the widgets, the session, the
 * files on disk and the boxes recorded. Lines go from a file or the keyboard into the report area,
 * from there into the crossings table, and then into differences, report and correction, so tests
 * that need records start with Import. Recorded boxes pile up within a test, so later counts
 * include those of earlier steps unless the list is cleared.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <filesystem>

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
        // Starts with no records, so row counts in the tests come from their own writes. The check
        // on boxes is fatal because many tests count boxes from zero or read the first one by
        // index.
        OpenWindow(0);
        ASSERT_TRUE(dialogs_.boxes.empty());
    }

    // Loads `text` through the open dialog and writes it to the crossings table.
    void Import(const std::string& text) {
        // Takes the user's two steps, so the report area still holds the text afterwards and one
        // Open box is recorded. Errors are not checked here: a test may pass in a line that fails
        // on purpose and look at the outcome itself.
        const auto file = temp_ / "crossings.txt";
        WriteFileBytes(file, text);
        dialogs_.files = {file};
        window_->OpenCrossingLines();
        window_->WriteToDatabase();
    }
    // Finds the column by its field name, so tests don't depend on column order. An unknown field
    // gives a text of its own, not an empty one, which would pass for a blank cell in the tests
    // that expect blanks.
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
        return "no column";
    }
};

// The fifth value of a line lands in TKG and the last in TG, so the differences TKG - TG are 9.25,
// -2.25 and 5.4. The tests below rest on these: one is large, one is negative, and one lies just
// under a tolerance of 6.
constexpr const char* kThreeCrossings =
    "100-03-1 12 45 9 512.5 10 503.25\r\n"
    "100-03-1 12 46 9 498.75 11 501\r\n"
    "100-03-2 13 47 10 505.2 12 499.8\r\n";

TEST_F(WindowCommandTest, OpenLoadsTheFileIntoTheReportAreaAndWriteFillsTheGrid) {
    Import(kThreeCrossings);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Open);
    EXPECT_EQ(dialogs_.boxes[0].filters, QStringList{"Текст (*.txt)"});
    // The file's CR LF shows as a single line break in the area. The text ends with a break, which
    // leaves an empty last line there, yet only three records are written.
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
    // An empty optional is the file box closed without a choice, which must be neither an error
    // nor a reason to clear the area.
    dialogs_.files = {std::nullopt};
    window_->OpenCrossingLines();
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), QString("kept"));
    EXPECT_TRUE(dialogs_.Errors().empty());
}

// A failed open must not cost the user the text already in the area: the old content may go only
// once the new file has been read.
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
    // The two spaces after the sheet name enclose an empty value where a whole number is due,
    // hence the quotes with nothing between them in the message. The bad line comes after three
    // good ones, so the zero-based block number is 3.
    Import(std::string(kThreeCrossings) + "100-03-1  12 45 9 1 2 3\r\n");
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text, QString("'' is not a valid integer value."));
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->textCursor().blockNumber(), 3);
    EXPECT_NE(window_->CurrentSession().tables.crossings.State(), TableState::Insert);
    // Compares grid and table with each other instead of with a fixed count: what matters is that
    // the grid shows no row for the record that was given up.
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(),
              window_->CurrentSession().tables.crossings.RecordCount());
}

TEST_F(WindowCommandTest, TypedLinesAreWrittenAsTheAreaHoldsThem) {
    // Typed straight into the area, with no file opened and no line break at the end. The write
    // must take the text from the editor as it stands, and the Cyrillic sheet name must come back
    // unchanged from the table.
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
    // A difference is stored in the column where it is positive: 512.5 - 503.25 = 9.25 under
    // TKGTG, but 501 - 498.75 = 2.25 under TGTKG. SQUARE is the same for either sign, here 2.25 ×
    // 2.25 = 5.0625.
    EXPECT_EQ(Cell(0, "TKGTG"), QString("9.25"));
    EXPECT_EQ(Cell(1, "TGTKG"), QString("2.25"));
    EXPECT_EQ(Cell(1, "SQUARE"), QString("5.0625"));
}

TEST_F(WindowCommandTest, RegionVariationThatIsNotANumberGivesTheErrorBox) {
    Import(kThreeCrossings);
    Find<QLineEdit>(*window_, "regionVariationEntry")->setText("x");
    window_->ComputeDifferences();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text, QString("'x' is not a valid floating point value."));
}

// A blunder whose square does not fit its field stops the command there, and the grid shows that
// crossing, with the records before it done and the rest as they were.
TEST_F(WindowCommandTest, DifferencesStopAtABlunderAndLeaveItsCrossingCurrent) {
    Import(
        "100-03-1 7 40 9 50001 10 50004\r\n"
        "100-03-1 7 41 9 150001 10 50000\r\n"
        "100-03-2 8 42 9 50002 10 50001\r\n");
    window_->ComputeDifferences();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    // 150001 - 50000 = 100001, whose square has 11 digits. A field of width 19 with 8 decimals and
    // a point leaves 19 - 8 - 1 = 10 places before the point, so the value is refused instead of
    // being cut short.
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("Value 10000200001 does not fit field 'SQUARE' (N 19.8)"));
    EXPECT_EQ(window_->CurrentSession().tables.crossings.RecNo(), 1);
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->currentIndex().row(), 1);
    // The first record was posted before the stop: 50001 - 50004 = -3, squared 9. The second has
    // no difference either, although only its square failed to fit, so a record is stored whole or
    // not at all.
    EXPECT_EQ(Cell(0, "SQUARE"), QString("9"));
    EXPECT_EQ(Cell(1, "TKGTG"), QString(""));
    EXPECT_EQ(Cell(2, "TKGTG"), QString(""));
}

TEST_F(WindowCommandTest, CommandOnAClosedTableGivesTheEnginesMessage) {
    // Closing the table by hand makes the next command fail inside the table engine. The failure
    // must end as an error box under the program's title and not escape from the window's method.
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
    // Compares the area with the session's own lines, each followed by a break, so an error in
    // either the order or the final line break would show.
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
    // The name has no extension, and the file is then read under exactly this name, so a save that
    // added .txt from the chosen filter would fail here. The line breaks of the area become CR LF
    // in the file.
    const auto file = temp_ / "report";
    dialogs_.files = {file};
    window_->SaveReportAs();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Save);
    EXPECT_EQ(dialogs_.boxes[0].filters,
              (QStringList{"Текст (*.txt)", "Word (*.doc)", "All (*.*)"}));
    EXPECT_EQ(ReadFileBytes(file), "first\r\nsecond\r\n");

    dialogs_.files = {std::nullopt};
    window_->SaveReportAs();
    EXPECT_TRUE(dialogs_.Errors().empty());
}

TEST_F(WindowCommandTest, CorrectionShowsItsReportAndTheHourLists) {
    Import(kThreeCrossings);
    window_->ComputeDifferences();
    dialogs_.boxes.clear();
    Find<QLineEdit>(*window_, "regionVariationEntry")->setText("18");
    window_->ComputeCorrection();
    EXPECT_TRUE(dialogs_.Errors().empty());
    EXPECT_FALSE(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText().isEmpty());
    // Each difference went to the list of its hour, and the lists were padded to one length.
    HourListsWindow& lists = window_->ListsWindow();
    // The length of one list serves as the measure for all 24, numbered from 1. It must be above
    // zero first, or 24 empty lists would pass as equal.
    const int rows = lists.ListView(10)->model()->rowCount();
    EXPECT_GT(rows, 0);
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(lists.ListView(k)->model()->rowCount(), rows);
    EXPECT_EQ(lists.ListView(10)->model()->index(0, 0).data().toString(), QString("9.25"));
    EXPECT_FALSE(lists.isVisible());
}

// "Открыть..." reads in steps under the progress box; "Отмена" leaves the area as it was.
TEST_F(WindowCommandTest, OpenShowsItsProgressAndCancelKeepsTheArea) {
    using namespace std::chrono_literals;
    // With no delay the box opens at once and sees each step; with the usual wait a quick read
    // could end before any box appeared.
    window_->SetProgressTiming({0ms, 0ms});
    const auto file = temp_ / "crossings.txt";
    std::string text;
    for (int i = 0; i < 20000; ++i) text += kThreeCrossings;  // 1.9 MB: thirty pieces
    WriteFileBytes(file, text);

    dialogs_.files = {file};
    window_->OpenCrossingLines();
    ASSERT_EQ(dialogs_.progress.size(), 1u);
    const auto& box = dialogs_.progress[0];
    EXPECT_EQ(box.command, QString("Открыть..."));
    // Three stages over the text: the reading, the characters, the lines.
    using Pair = std::pair<std::size_t, std::size_t>;
    ASSERT_GT(box.shown.size(), 2u);
    EXPECT_EQ(box.stages.front(), (Pair{1, 3}));
    EXPECT_EQ(box.stages.back(), (Pair{3, 3}));
    EXPECT_TRUE(std::is_sorted(box.stages.begin(), box.stages.end()));
    EXPECT_EQ(box.shown.front(), (Pair{0, text.size()}));
    // The stages and the counts shown are recorded side by side, so a position in one list serves
    // for the other. The entry just before the first of stage 2 is the last of the reading, which
    // must have reached the full size of the file.
    const auto lastRead = std::find(box.stages.begin(), box.stages.end(), Pair{2, 3}) - 1;
    EXPECT_EQ(box.shown[static_cast<std::size_t>(lastRead - box.stages.begin())],
              (Pair{text.size(), text.size()}));
    EXPECT_EQ(window_->CurrentSession().report.Count(), 60000u);

    Find<QPlainTextEdit>(*window_, "reportEditor")->selectAll();
    Find<QPlainTextEdit>(*window_, "reportEditor")
        ->insertPlainText("kept");  // typed over the lines, as a user would
    // The three lines take 100 bytes, so the text has 2,000,000 and this is 1,000,000. The first
    // stage counts from 0 to the file size, so the cancel falls within the reading, before any new
    // line may reach the area.
    dialogs_.cancelWhenDone = text.size() / 2;
    dialogs_.files = {file};
    window_->OpenCrossingLines();
    ASSERT_EQ(dialogs_.progress.size(), 2u);
    EXPECT_TRUE(dialogs_.progress[1].cancelled);
    EXPECT_TRUE(dialogs_.Errors().empty());
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), QString("kept"));
}

// An empty report area written replaces the survey with nothing, as asked, but the survey is kept
// as Cross.bak: "Вернуть прежнюю таблицу" names both counts, and a second one undoes the first.
TEST_F(WindowCommandTest, ReplacedSurveyComesBackWithTheRestoreAndGoesAgainWithASecond) {
    Import(kThreeCrossings);
    Find<QPlainTextEdit>(*window_, "reportEditor")->selectAll();
    Find<QPlainTextEdit>(*window_, "reportEditor")
        ->textCursor()
        .removeSelectedText();  // the area emptied by hand
    window_->WriteToDatabase();
    EXPECT_TRUE(dialogs_.OfKind(FakeDialogs::Kind::YesNo).empty());
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(directory_ / "Cross.bak"));

    const QString restoreThree =
        "Вернуть прежнюю таблицу?\nCross.bak (записей: 3) станет "
        "Cross.dbf,\nCross.dbf (записей: 0) станет Cross.bak.";
    // A refusal comes first, to show that the question alone swaps nothing: the table stays empty,
    // and the same files are still there for the next try.
    dialogs_.answers = {false};
    window_->RestorePreviousCrossings();
    auto questions = dialogs_.OfKind(FakeDialogs::Kind::Question);
    ASSERT_EQ(questions.size(), 1u);
    // The program's own question, in the window's language throughout.
    EXPECT_EQ(questions[0].title, QString("Вернуть прежнюю таблицу"));
    EXPECT_EQ(questions[0].buttons, QStringList({"&Да", "&Нет"}));
    EXPECT_EQ(questions[0].text, restoreThree);
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 0);

    dialogs_.answers = {true};
    window_->RestorePreviousCrossings();
    EXPECT_TRUE(dialogs_.Errors().empty());
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 3);
    EXPECT_EQ(Cell(2, "PLANSHET"), QString("100-03-2"));
    // Looks at the stored table as well as the grid, since a restore that only refreshed the view
    // would satisfy the row count.
    EXPECT_EQ(Stored(0, "TG"), "503.25");

    dialogs_.answers = {true};
    window_->RestorePreviousCrossings();
    questions = dialogs_.OfKind(FakeDialogs::Kind::Question);
    // Three questions by now, counting the refused one. The last names the counts the other way
    // round, 0 kept and 3 current, because the restore exchanges the two files and does not copy
    // one over the other.
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[2].text, QString("Вернуть прежнюю таблицу?\nCross.bak (записей: 0) станет "
                                         "Cross.dbf,\nCross.dbf (записей: 3) станет Cross.bak."));
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 0);
}

TEST_F(WindowCommandTest, ClearedTableComesBackWithTheRestore) {
    Import(kThreeCrossings);
    // One yes for the clearing and one for the restore, in that order.
    dialogs_.answers = {true, true};
    window_->ClearCrossingsTable();
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 0);
    window_->RestorePreviousCrossings();
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 3);
    EXPECT_TRUE(dialogs_.Errors().empty());
}

TEST_F(WindowCommandTest, RestoreWithNothingKeptSaysSoAndAsksNothing) {
    // Nothing has been written in this session, so there is no Cross.bak. The file must be looked
    // for before the question is put, or the user would agree to something that cannot be done.
    window_->RestorePreviousCrossings();
    EXPECT_TRUE(dialogs_.OfKind(FakeDialogs::Kind::Question).empty());
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString::fromStdString("Cannot open table " + PathText(directory_ / "Cross.bak") +
                                     ": no such file."));
}

}  // namespace
}  // namespace kraneol::test
