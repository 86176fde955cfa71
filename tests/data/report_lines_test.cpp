/*
 * Checks the editing of a report held as lines: reading a range, replacing it, and undoing the
 * change. Places are a line and a column counted from 0, and Replace returns the place just after
 * the inserted text. The table of edits runs against one small text with or without its final
 * break; separate tests take the empty report, a last line that vanishes, an undo over many lines,
 * and assignment. The revision must grow with each change, as that is how a change is noticed.
 */
#include "data/report_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_lines_of.h"

namespace kraneol {
namespace {

using test::LinesOf;

// An edit of the text "ab\r\ncd\r\nef" plus its final break or not: what the lines, the text
// and the place after the inserted text are afterwards.
struct EditCase {
    const char* name;
    bool endsWithBreak;
    TextPlace from;
    TextPlace to;
    std::string inserted;
    std::string removedText;  // TextBetween(from, to) before the edit
    std::vector<std::string> lines;
    TextPlace end;
};

// An edit joins what stands before `from`, the inserted text and what stands after `to`. Across
// three lines, "a" of the first and "f" of the last remain around "-", giving "a-f" with the end
// at {0, 2}.
class ReplaceInLines : public ::testing::TestWithParam<EditCase> {};

TEST_P(ReplaceInLines, SplicesTheLinesAndKeepsTheFinalBreak) {
    const EditCase& c = GetParam();
    ReportLines report;
    report.SetText(c.endsWithBreak ? "ab\r\ncd\r\nef\r\n" : "ab\r\ncd\r\nef");
    const std::size_t revision = report.Revision();
    // This has to be read before Replace, which takes the text away. The breaks in it are plain
    // "\n", although the report's own text has "\r\n".
    EXPECT_EQ(report.TextBetween(c.from, c.to), c.removedText);
    EXPECT_EQ(report.Replace(c.from, c.to, c.inserted), c.end);
    EXPECT_EQ(LinesOf(report), c.lines);
    EXPECT_EQ(report.EndsWithBreak(), c.endsWithBreak);
    EXPECT_GT(report.Revision(), revision);
    // The area is whole: its text, rebuilt, reads back into the same lines.
    const std::string text = report.Text();
    EXPECT_EQ(report.TextSize(), text.size());
    ReportLines reread;
    reread.SetText(text);
    EXPECT_EQ(LinesOf(reread), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ReplaceInLines,
    ::testing::Values(
        EditCase{"type_in_a_line", true, {1, 1}, {1, 1}, "X", "", {"ab", "cXd", "ef"}, {1, 2}},
        EditCase{"break_a_line", true, {0, 1}, {0, 1}, "\n", "", {"a", "b", "cd", "ef"}, {1, 0}},
        EditCase{"cr_lf_and_lone_cr_break_too",
                 false,
                 {2, 2},
                 {2, 2},
                 "1\r\n2\r3",
                 "",
                 {"ab", "cd", "ef1", "2", "3"},
                 {4, 1}},
        EditCase{"join_two_lines", true, {0, 2}, {1, 0}, "", "\n", {"abcd", "ef"}, {0, 2}},
        EditCase{"across_three_lines", false, {0, 1}, {2, 1}, "-", "b\ncd\ne", {"a-f"}, {0, 2}},
        EditCase{"delete_the_last_line_s_text",
                 true,
                 {2, 0},
                 {2, 2},
                 "",
                 "ef",
                 {"ab", "cd", ""},
                 {2, 0}},
        EditCase{"replace_everything",
                 true,
                 {0, 0},
                 {2, 2},
                 "new\ntext",
                 "ab\ncd\nef",
                 {"new", "text"},
                 {1, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceInLines, EmptyAreaIsOneEmptyLine) {
    ReportLines report;
    EXPECT_EQ(report.TextBetween({0, 0}, {0, 0}), "");
    EXPECT_EQ(report.Replace({0, 0}, {0, 0}, ""), (TextPlace{0, 0}));
    // Place {0, 0} is valid although there are no lines, and inserting nothing there must not
    // create one.
    EXPECT_EQ(report.Count(), 0u);
    EXPECT_EQ(report.Replace({0, 0}, {0, 0}, "x\ny"), (TextPlace{1, 1}));
    EXPECT_EQ(LinesOf(report), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(report.Text(), "x\r\ny\r\n");
}

TEST(ReplaceInLines, EmptiedLastLineWithoutBreakLeavesATextEndingWithABreak) {
    ReportLines report;
    report.SetText("ab\r\nef");
    // Without a final break, "ab\r\n" followed by an empty line is the same text as "ab" with its
    // break. The empty line is therefore dropped and the break flag turns true, while the returned
    // place {1, 0} lies just past the remaining line.
    EXPECT_EQ(report.Replace({1, 0}, {1, 2}, ""), (TextPlace{1, 0}));
    EXPECT_EQ(LinesOf(report), (std::vector<std::string>{"ab"}));
    EXPECT_TRUE(report.EndsWithBreak());
    EXPECT_EQ(report.Text(), "ab\r\n");
}

TEST(ReplaceInLines, UndoingAnEditRestoresTheText) {
    ReportLines report;
    for (int i = 0; i < 1000; ++i) report.Add("line " + std::to_string(i));
    const std::string before = report.Text();
    const TextPlace from{10, 3};
    const TextPlace to{500, 2};
    const std::string removed = report.TextBetween(from, to);
    const TextPlace end = report.Replace(from, to, "one\ntwo");
    EXPECT_EQ(report.Count(), 1000u - 490u + 1u);
    EXPECT_EQ(report.Get(999 - 490 + 1), "line 999");
    // The inserted text reaches from `from` to the returned `end`; using the old `to` here would
    // remove the wrong range.
    report.Replace(from, end, removed);
    EXPECT_EQ(report.Text(), before);
}

// A report made apart from the session's and assigned to it is a change, even when it took as
// many steps as the one it replaces (the same revision): by move and by copy alike.
TEST(ReportLinesTest, AssignmentIsAChangeWhateverTheRevisions) {
    for (const bool byMove : {true, false}) {
        ReportLines shown;
        shown.Clear();
        shown.Add("first run");
        ReportLines next;
        next.Clear();
        next.Add("second run");
        // With unequal revisions the check below could pass by merely taking over the other
        // report's number.
        ASSERT_EQ(next.Revision(), shown.Revision());
        const std::size_t before = shown.Revision();
        if (byMove)
            shown = std::move(next);
        else
            shown = next;
        EXPECT_GT(shown.Revision(), before) << byMove;
        EXPECT_EQ(shown.Text(), "second run\r\n");
    }
}

}  // namespace
}  // namespace kraneol
