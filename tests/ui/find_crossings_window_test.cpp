// "Найти пересечения...": line data through the open dialog into the report area.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>

#include "crossings_grid.h"
#include "dbf/dbf.h"
#include "qt_printers.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

class FindCrossingsWindowTest : public WindowTest {
protected:
    // GoogleTest calls this before each test body, so `window_` is already open at the first line
    // of each test.
    void SetUp() override { OpenWindow(0); }
};

// The full report text that belongs to linedata/survey.xyz. Tests compare the whole area with it,
// so a change to that survey needs a matching change here.
QString ExpectedLines() {
    return QString::fromStdString(ReadFileBytes(FixturePath("linedata/survey_crossings.txt")));
}

TEST_F(FindCrossingsWindowTest, PutsTheCrossingLinesIntoTheReportAreaForWriting) {
    // Text already in the area shows that the command replaces it: had the lines been added to it,
    // the comparison with ExpectedLines() below would fail.
    Find<QPlainTextEdit>(*window_, "reportEditor")->insertPlainText("replaced");
    // One entry for one dialog: a second file dialog would find the queue empty and fail the test.
    dialogs_.files = {FixturePath("linedata/survey.xyz")};
    window_->FindCrossings();
    // ASSERT rather than EXPECT, because boxes[0] and boxes[1] are read next and must exist.
    ASSERT_EQ(dialogs_.boxes.size(), 2u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Open);
    EXPECT_EQ(dialogs_.boxes[0].filters,
              QStringList({QStringLiteral("Данные галсов (*.xyz *.csv *.dfn *.txt *.dat)"),
                           QStringLiteral("All (*.*)")}));
    EXPECT_EQ(dialogs_.boxes[1].kind, FakeDialogs::Kind::Message);
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), ExpectedLines());

    window_->WriteToDatabase();
    // Still the two boxes of the search, so writing showed neither an error nor a question.
    EXPECT_EQ(dialogs_.boxes.size(), 2u);
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 5);
}

// The work shows the progress box in three stages: the reading (bytes of the file), the search
// and the crossing lines written (crossings).
TEST_F(FindCrossingsWindowTest, ProgressBoxGoesThroughTheThreeStages) {
    using namespace std::chrono_literals;
    // With no delay the box opens at the first count recorded. At the usual timing, work on so
    // small a file could end before any box appeared, and there would be nothing to check.
    window_->SetProgressTiming({0ms, 0ms});
    dialogs_.files = {FixturePath("linedata/survey.xyz")};
    window_->FindCrossings();
    EXPECT_TRUE(dialogs_.Errors().empty());
    // One box serves all three stages; a box for each stage would give 3 here.
    ASSERT_EQ(dialogs_.progress.size(), 1u);
    const auto& box = dialogs_.progress[0];
    EXPECT_EQ(box.command, QString("Найти пересечения..."));
    // Cleared by the destructor of the fake box, so this proves the command let go of its box
    // before it returned.
    EXPECT_FALSE(box.open);
    ASSERT_FALSE(box.stages.empty());
    // Pairs compare by their first member, the stage, before the second, so sorted order means the
    // work never goes back to an earlier stage; repeats of a stage are allowed.
    EXPECT_TRUE(std::is_sorted(box.stages.begin(), box.stages.end()));
    using Pair = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(box.stages.front(), (Pair{1, 3}));
    // The checks of the first and last entries would also pass if the search stage were skipped,
    // so the middle one is looked for by itself.
    EXPECT_NE(std::find(box.stages.begin(), box.stages.end(), Pair{2, 3}), box.stages.end());
    EXPECT_EQ(box.stages.back(), (Pair{3, 3}));
    // The first count is 0 of the file's size in bytes, told before anything is read.
    EXPECT_EQ(box.shown.front(),
              (Pair{0, std::filesystem::file_size(FixturePath("linedata/survey.xyz"))}));
    EXPECT_EQ(box.shown.back(), (Pair{4, 5}));  // the fifth crossing line of five
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), ExpectedLines());
}

// "Отмена" in any stage leaves the report area as it was, with no error box.
TEST_F(FindCrossingsWindowTest, CancelInAnyStageKeepsTheArea) {
    using namespace std::chrono_literals;
    window_->SetProgressTiming({0ms, 0ms});
    // The fake compares only the done count with this mark, not the stage: 0 presses the button at
    // the first count shown, 1 and 3 at the first count that reaches them.
    for (const std::size_t cancelAt : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(cancelAt);
        // The window is the same in all rounds. Without selecting the old text first, the second
        // round would start from "keptkept" and the last check would fail.
        Find<QPlainTextEdit>(*window_, "reportEditor")->selectAll();
        Find<QPlainTextEdit>(*window_, "reportEditor")->insertPlainText("kept");
        // Leaves only this round's box, so that the size of 1 and index 0 below refer to it.
        // `boxes` is not cleared, so the check for errors covers the earlier rounds as well.
        dialogs_.progress.clear();
        dialogs_.cancelWhenDone = cancelAt;
        dialogs_.files = {FixturePath("linedata/survey.xyz")};
        window_->FindCrossings();
        ASSERT_EQ(dialogs_.progress.size(), 1u);
        EXPECT_TRUE(dialogs_.progress[0].cancelled);
        EXPECT_TRUE(dialogs_.Errors().empty());
        EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), QString("kept"));
    }
}

TEST_F(FindCrossingsWindowTest, CancelledDialogChangesNothing) {
    Find<QPlainTextEdit>(*window_, "reportEditor")->insertPlainText("kept");
    // A nullopt entry is the user closing the dialog without a file; an empty queue would fail the
    // test instead.
    dialogs_.files = {std::nullopt};
    window_->FindCrossings();
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), QString("kept"));
    EXPECT_TRUE(dialogs_.Errors().empty());
}

TEST_F(FindCrossingsWindowTest, FaultyFileShowsTheErrorBoxAndKeepsTheArea) {
    const auto file = temp_ / "bad.xyz";
    // The fifth line writes the time as a clock where the lines before it have a plain number.
    // Read as seconds of the day, 36000 is that same 10:00:00, so the form alone is at fault, not
    // the value.
    WriteFileBytes(file, "Tie 1\n0 0 36000 1\nLine 2\n0 1 36000 1\n0 1 10:00:00 1\n");
    Find<QPlainTextEdit>(*window_, "reportEditor")->insertPlainText("kept");
    dialogs_.files = {file};
    window_->FindCrossings();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("bad.xyz, line 5: '10:00:00' is not a number (column TIME)"));
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), QString("kept"));
}

TEST_F(FindCrossingsWindowTest, CollinearOverlapIsToldInAMessage) {
    const auto file = temp_ / "along.xyz";
    // Both lines run along y = 0, the control line from x = 0 to 10 and the survey line from 2 to
    // 4. They share a whole stretch, not one point, which makes the single overlap of the message.
    WriteFileBytes(file, "Tie 1\n0 0 36000 1\n10 0 36010 1\nLine 2\n2 0 40000 1\n4 0 40010 1\n");
    dialogs_.files = {file};
    window_->FindCrossings();
    const auto messages = dialogs_.OfKind(FakeDialogs::Kind::Message);
    // The overlap is the only message: the box of what the line data hold does not come when the
    // search fails.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QString("along.xyz: 1 collinear overlaps of a control line and a survey line give "
                      "no crossing"));
    // With no crossing besides, the command fails and the report area keeps what it held.
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("along.xyz: no control line crosses a survey line (are the columns of x "
                      "and y the right ones?)"));
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), QString());
}

// "Записать в БД" after crossings of named lines keeps the names beside the table, so that
// "Отчет" shows them; blocks of no line are told in a message.
TEST_F(FindCrossingsWindowTest, NamedLinesReachTheReportThroughTheDatabase) {
    std::string survey = ReadFileBytes(FixturePath("linedata/survey.xyz"));
    // Replaces the four characters "Tie " so that "Tie 900" becomes "Tie TL-900", a name that is
    // no number. The fixture must contain both headings, as replace() throws when find() gives
    // npos.
    for (const char* tie : {"Tie 900", "Tie 901"}) survey.replace(survey.find(tie), 4, "Tie TL-");
    const auto file = temp_ / "named.xyz";
    // The added Base block has a row of numbers but belongs to no line, which brings the message
    // about passed-over blocks.
    WriteFileBytes(file, survey + "Base B1\n1 2 3 4\n");
    dialogs_.files = {file};
    window_->FindCrossings();
    ASSERT_TRUE(dialogs_.Errors().empty());
    const auto messages = dialogs_.OfKind(FakeDialogs::Kind::Message);
    // The passed-over blocks, then the box of what the line data hold, its lines by name.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].text.contains(QString("\nконтрольных линий 2: TL-900, TL-901\n")))
        << messages[1].text.toStdString();
    EXPECT_EQ(messages[0].text,
              QString("named.xyz: 1 blocks Test, Base, Random or Special hold no line of the "
                      "survey and were passed over"));
    window_->WriteToDatabase();
    // The numbers on the left are those the names file gives the lines, control lines first:
    // TL-900 is 1 and TL-901 is 2, so the survey line named 1 gets 3.
    EXPECT_EQ(ReadFileBytes(directory_ / "Cross_names.txt"),
              "Kraneol line names\n1\tTL-900\n2\tTL-901\n3\t1\n4\t2\n5\t3\n");
    window_->ReportByControlLine();
    const QString report = Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText();
    // The heading shows the name TL-900 and not its number 1; the sheet "named" is the file's name
    // without its extension.
    EXPECT_TRUE(
        report.startsWith(QStringLiteral("      Контрольный галс TL-900     Планшет named")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\n         1           8 ")))
        << report.toStdString();
}

// After the crossings are found, a box tells what the line data hold, as kraneol-batch lines
// tells it; the report area holds the crossing lines alone.
TEST_F(FindCrossingsWindowTest, TellsWhatTheLineDataHoldInABox) {
    dialogs_.files = {FixturePath("linedata/survey.xyz")};
    window_->FindCrossings();
    const auto messages = dialogs_.OfKind(FakeDialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QString("Данные линий"));
    // The 2 control and 3 survey lines add up to the 5 lines. Numbers that follow each other are
    // joined, 900-901, while names such as TL-900 and TL-901 are listed one by one.
    EXPECT_EQ(messages[0].text, QString("Данные линий survey.xyz, формат XYZ\n"
                                        "каналы: x X, y Y, время TIME, поле FIELD\n"
                                        "линий 5, частей линий 5\n"
                                        "контрольных линий 2: 900-901\n"
                                        "съёмочных линий 3: 1-3\n"
                                        "точек 12, пропусков 1\n"
                                        "повторных строк 0 (прочитаны один раз), разрывов трасс 0\n"
                                        "x от -10 до 110, y от 0 до 100\n"
                                        "время от 08:00:00 до 16:30:00\n"
                                        "система координат: своя плоскость съёмки"));
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), ExpectedLines());

    // A search that fails tells nothing of the file it could not use.
    const auto file = temp_ / "untimed.csv";
    WriteFileBytes(file, "line,control,x,y,field\n1,1,0,0,1\n1,1,0,10,1\n");
    // Drops the message of the first search, which would otherwise break the check that the second
    // shows none.
    dialogs_.boxes.clear();
    dialogs_.files = {file};
    window_->FindCrossings();
    EXPECT_TRUE(dialogs_.OfKind(FakeDialogs::Kind::Message).empty());
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
}

TEST_F(FindCrossingsWindowTest, TheBoxSaysWhenTheLineDataHaveNoTime) {
    const auto file = temp_ / "untimed.csv";
    WriteFileBytes(file, "line,control,x,y,field\n1,1,0,0,1\n1,1,0,10,1\n2,0,-5,5,2\n2,0,5,5,2\n");
    dialogs_.files = {file};
    window_->FindCrossings();
    const auto messages = dialogs_.OfKind(FakeDialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QString("\nвремени нет\n")))
        << messages[0].text.toStdString();
    // A dash stands in place of the hour before each line's reading: a file without times still
    // gives its crossings.
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(),
              QString("untimed 1 2 - 1.00000000 - 2.00000000\n"));
    // "Записать в БД" refuses the crossing lines that have no hours.
    window_->WriteToDatabase();
    // The search itself raised no error, as its message and crossing line show, so this one comes
    // from the write.
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_TRUE(dialogs_.Errors()[0].text.contains(QString("has no hour")))
        << dialogs_.Errors()[0].text.toStdString();
}

}  // namespace
}  // namespace kraneol::test
