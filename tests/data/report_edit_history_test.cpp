// The report area's undo and redo, without a window: what each takes back or makes again, and
// how typing joins into one change.
#include "data/report_edit_history.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace kraneol {
namespace {

// An edit made to the lines and kept, as the viewer makes it.
void Edit(ReportLines& lines, ReportEditHistory& history, TextPlace from, TextPlace to,
          const std::string& text, bool typed) {
    // The removed text has to be read before Replace runs: afterwards the same range holds other
    // text, and the change could not be taken back.
    ReportEditHistory::Change change{from, lines.TextBetween(from, to), text, typed};
    lines.Replace(from, to, text);
    // Record is handed only the change and not the lines, so an edit that was never applied could
    // be recorded too; the two calls have to stay a pair.
    history.Record(change);
}

// Each line is closed by a bar, so an empty line stays visible: "abcx||def|" is the three lines
// "abcx", "" and "def".
std::string Joined(const ReportLines& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.Count(); ++i) text += std::string(lines.Line(i)) + "|";
    return text;
}

TEST(EndOf, IsThePlaceAfterTheText) {
    struct Case {
        TextPlace from;
        std::string text;
        TextPlace end;
    };
    // Without a break the column grows by the text's length, 3 + 3 = 6 for "abc". With breaks the
    // line grows by their number and the column is what follows the last one: "a\nbc" from {1, 5}
    // ends at {2, 2}, so the old column 5 no longer counts.
    const Case cases[] = {
        {{0, 0}, "", {0, 0}},      {{2, 3}, "abc", {2, 6}},      {{2, 3}, "ab\n", {3, 0}},
        {{1, 5}, "a\nbc", {2, 2}}, {{0, 0}, "\n\n\nxy", {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EndOf(c.from, c.text), c.end);
    }
}

// Each step: an edit (or an undo or redo) and the lines after it.
struct Step {
    // Type and Paste make the same edit and differ only in the typed flag, on which the joining
    // depends.
    enum Kind { Type, Paste, Undo, Redo } kind;
    TextPlace from{};
    TextPlace to{};
    std::string text{};
    std::string after;
    // Left empty, it means that the caret is not compared, not that none is expected.
    std::optional<TextPlace> caret{};  // where undo or redo leaves the caret
};

struct Story {
    const char* name;
    std::vector<Step> steps;
};

// Every story starts from the two lines "abc" and "def". An undo leaves the caret after the text
// it brings back: with "bc\nde" restored at {0, 1} that is {1, 2}. A redo leaves it after the text
// put in again, {0, 2} for the "Z".
const Story kStories[] = {
    {"typing runs join into one undo",
     {{Step::Type, {0, 3}, {0, 3}, "x", "abcx|def|"},
      {Step::Type, {0, 4}, {0, 4}, "y", "abcxy|def|"},
      {Step::Undo, {}, {}, "", "abc|def|", TextPlace{0, 3}},
      {Step::Redo, {}, {}, "", "abcxy|def|", TextPlace{0, 5}}}},
    {"typing elsewhere starts a new change",
     {{Step::Type, {0, 3}, {0, 3}, "x", "abcx|def|"},
      {Step::Type, {1, 0}, {1, 0}, "y", "abcx|ydef|"},
      {Step::Undo, {}, {}, "", "abcx|def|", TextPlace{1, 0}},
      {Step::Undo, {}, {}, "", "abc|def|", TextPlace{0, 3}}}},
    {"a pasted text is a change of its own",
     {{Step::Type, {0, 3}, {0, 3}, "x", "abcx|def|"},
      {Step::Paste, {0, 4}, {0, 4}, "y", "abcxy|def|"},
      {Step::Undo, {}, {}, "", "abcx|def|", TextPlace{0, 4}}}},
    {"a replaced selection comes back whole, across lines",
     {{Step::Paste, {0, 1}, {1, 2}, "Z", "aZf|"},
      {Step::Undo, {}, {}, "", "abc|def|", TextPlace{1, 2}},
      {Step::Redo, {}, {}, "", "aZf|", TextPlace{0, 2}}}},
    {"a new edit forgets what could be redone",
     {{Step::Paste, {0, 0}, {0, 0}, "1", "1abc|def|"},
      {Step::Undo, {}, {}, "", "abc|def|", TextPlace{0, 0}},
      {Step::Paste, {1, 3}, {1, 3}, "2", "abc|def2|"},
      {Step::Redo, {}, {}, "", "abc|def2|"}}},
    {"undo with nothing to take back changes nothing",
     {{Step::Undo, {}, {}, "", "abc|def|"}, {Step::Redo, {}, {}, "", "abc|def|"}}},
    {"a typed break does not join the typing before it",
     {{Step::Type, {0, 3}, {0, 3}, "x", "abcx|def|"},
      {Step::Type, {0, 4}, {0, 4}, "\n", "abcx||def|"},
      {Step::Undo, {}, {}, "", "abcx|def|", TextPlace{0, 4}}}},
    {"typing after a redo does not join the change made again",
     {{Step::Type, {0, 3}, {0, 3}, "x", "abcx|def|"},
      {Step::Undo, {}, {}, "", "abc|def|"},
      {Step::Redo, {}, {}, "", "abcx|def|"},
      {Step::Type, {0, 4}, {0, 4}, "y", "abcxy|def|"},
      {Step::Undo, {}, {}, "", "abcx|def|"}}},
};

class ReportEditHistoryTest : public ::testing::TestWithParam<Story> {};

TEST_P(ReportEditHistoryTest, LinesAfterEachStep) {
    ReportLines lines;
    lines.SetText("abc\r\ndef\r\n");
    ReportEditHistory history;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(index++);
        std::optional<TextPlace> caret;
        switch (step.kind) {
            case Step::Type:
            case Step::Paste:
                Edit(lines, history, step.from, step.to, step.text, step.kind == Step::Type);
                break;
            case Step::Undo:
                caret = history.Undo(lines);
                break;
            case Step::Redo:
                caret = history.Redo(lines);
                break;
        }
        EXPECT_EQ(Joined(lines), step.after);
        if (step.caret) {
            EXPECT_EQ(caret, step.caret);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stories, ReportEditHistoryTest, ::testing::ValuesIn(kStories),
                         [](const ::testing::TestParamInfo<Story>& info) {
                             // The story names hold spaces and commas, which GoogleTest does not
                             // accept in a test name.
                             return test::CaseName(info.param.name);
                         });

// One edit goes from the undo side to the redo side, and Clear then forgets it there. Clear leaves
// the lines alone: they still read "abc", as the undo left them.
TEST(ReportEditHistory, TellsWhatCanBeTakenBackAndMadeAgain) {
    ReportLines lines;
    lines.SetText("abc");
    ReportEditHistory history;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo(lines), std::nullopt);
    Edit(lines, history, {0, 0}, {0, 0}, "x", true);
    EXPECT_TRUE(history.CanUndo());
    history.Undo(lines);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    history.Clear();
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(lines.Text(), "abc");
}

}  // namespace
}  // namespace kraneol
