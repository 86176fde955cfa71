/*
 * Drives the report area of a real main window with commands and synthetic key and mouse events,
 * then checks which widget shows the report and what text it holds. A test first writes a report
 * through ShowReport, and its length against kThreshold picks the widget: the plain text editor
 * for short reports, the viewer for longer ones. Edits made in that widget are read back from it,
 * from the session's report or inside a later RunCommand. Line numbers count from 0, so an
 * untouched report has "line i" at index i.
 */
#include "report_area.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <string>
#include <vector>

#include "exchange/write_crossing_lines.h"
#include "qt_printers.h"
#include "report_viewer.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

// The longest report that still goes to the editor; kThreshold + 1 lines is the shortest one for
// the viewer, and the viewer tests use that length.
constexpr std::size_t kThreshold = ReportArea::kViewerThreshold;

std::string LineOf(std::size_t i) { return "line " + std::to_string(i); }

// The report area of a shown main window: which of its two widgets shows a report, and what the
// user does there.
class ReportAreaTest : public WindowTest {
protected:
    // The window is really shown because the tests depend on its layout: the geometry of the
    // widgets, the rows that fit on a page and the places that mouse events hit.
    void SetUp() override {
        OpenWindow(0);
        window_->show();
    }
    // A command that writes `count` lines "line i".
    void ShowReport(std::size_t count) {
        // The lines are written inside a command because the area picks its widget from what the
        // report holds when the command is over. Clear comes first, as the session keeps its
        // report between commands; a count of 0 leaves it empty.
        window_->RunCommand([&] {
            window_->CurrentSession().report.Clear();
            for (std::size_t i = 0; i < count; ++i) window_->CurrentSession().report.Add(LineOf(i));
        });
    }
    bool ViewerShown() const {
        // Both widgets are checked, so if both or neither were shown, ViewerShown and EditorShown
        // would both be false. isHidden tells the state of the child itself, whatever its parents
        // do.
        return Find<QPlainTextEdit>(*window_, "reportEditor")->isHidden() &&
               !Find<ReportViewer>(*window_, "reportViewer")->isHidden();
    }
    bool EditorShown() const {
        return !Find<QPlainTextEdit>(*window_, "reportEditor")->isHidden() &&
               Find<ReportViewer>(*window_, "reportViewer")->isHidden();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        // The event goes straight to the viewer, so the test needs neither keyboard focus nor an
        // active window. sendEvent returns after the event is handled, which is why it can live on
        // the stack.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(Find<ReportViewer>(*window_, "reportViewer"), &press);
    }
    // The middle of line `line` of the viewer, which must be in sight, `x` pixels from the left.
    QPoint PointOnLine(std::size_t line, int x) const {
        const int height =
            Find<ReportViewer>(*window_, "reportViewer")->fontMetrics().lineSpacing();
        // The subtraction is unsigned, so a line above the first visible one would wrap around
        // instead of giving a negative row.
        const auto row = static_cast<int>(
            line - Find<ReportViewer>(*window_, "reportViewer")->FirstVisibleLine());
        return {x, 4 + row * height + height / 2};
    }
    void Mouse(QEvent::Type type, std::size_t line, Qt::KeyboardModifiers modifiers = {},
               int x = 20) {
        // Mouse events of a scroll area arrive at its viewport, so the point is in viewport
        // coordinates and the event is sent there, not to the viewer itself.
        const QPointF at = PointOnLine(line, x);
        QMouseEvent event(type, at,
                          Find<ReportViewer>(*window_, "reportViewer")->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(Find<ReportViewer>(*window_, "reportViewer")->viewport(), &event);
    }
};

TEST_F(ReportAreaTest, LongReportGoesToTheViewerAndAShortOneToTheEditor) {
    struct Case {
        std::size_t lines;
        bool viewer;
    };
    // All cases run in one window, so their order matters: the last one checks that a short report
    // brings the editor back after a long one. The second and third stand on either side of the
    // threshold.
    const Case cases[] = {{0, false},
                          {kThreshold, false},
                          {kThreshold + 1, true},
                          {3 * kThreshold, true},
                          {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ShowReport(c.lines);
        if (c.viewer) {
            ASSERT_TRUE(ViewerShown());
            EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->LineCount(), c.lines);
            EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->FirstVisibleLine(), 0u);
            EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->LineText(0), QString("line 0"));
            EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->LineText(c.lines - 1),
                      QString::fromStdString(LineOf(c.lines - 1)));
            // No document is built for it.
            EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->document()->blockCount(), 1);
        } else {
            ASSERT_TRUE(EditorShown());
            // Each line ends with a line break, which leaves an empty block at the end: 5 lines
            // make 6 blocks, and an empty report still has 1.
            EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->document()->blockCount(),
                      static_cast<int>(c.lines) + 1);
            // With no lines, c.lines - 1 would wrap around. The last block is the empty one, so
            // the last line of the report is in the block before it.
            if (c.lines > 0) {
                EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")
                              ->document()
                              ->lastBlock()
                              .previous()
                              .text(),
                          QString::fromStdString(LineOf(c.lines - 1)));
            }
        }
    }
}

TEST_F(ReportAreaTest, ViewerLooksLikeTheEditor) {
    ShowReport(kThreshold + 1);
    // The editor is hidden here, yet it must have the same place and size, so that changing from
    // one widget to the other moves nothing on the screen.
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->geometry(),
              Find<QPlainTextEdit>(*window_, "reportEditor")->geometry());
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->font(),
              Find<QPlainTextEdit>(*window_, "reportEditor")->font());
    EXPECT_EQ(
        Find<ReportViewer>(*window_, "reportViewer")->viewport()->palette().color(QPalette::Base),
        Find<QPlainTextEdit>(*window_, "reportEditor")
            ->viewport()
            ->palette()
            .color(QPalette::Base));
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->horizontalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    // The whole report can be scrolled through.
    const int visible =
        Find<ReportViewer>(*window_, "reportViewer")->verticalScrollBar()->pageStep();
    // A page of more than one row shows that the viewer has been laid out; the check of the
    // maximum below depends on this page size.
    EXPECT_GT(visible, 1);
    // The scroll bar counts lines, and its maximum is the top line when the end of the report is
    // in sight: 1001 lines with 30 on a page would give 971.
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->verticalScrollBar()->maximum(),
              static_cast<int>(kThreshold + 1) - visible);
}

TEST_F(ReportAreaTest, TypingInTheViewerEditsTheTextThatTheNextCommandTakes) {
    ShowReport(kThreshold + 1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_X, Qt::NoModifier, "x");
    // The lines are edited in place: no document is built.
    ASSERT_TRUE(ViewerShown());
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->document()->blockCount(), 1);
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->CurrentLine(), 2u);
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->CurrentColumn(), 1);
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->LineCount(), kThreshold + 1);
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->LineText(2), QString("xline 2"));
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->LineText(kThreshold),
              QString::fromStdString(LineOf(kThreshold)));

    std::size_t count = 0;
    std::string line2;
    // The body of the command must already see the edit, so the values are taken inside it and
    // compared afterwards.
    window_->RunCommand([&] {
        count = window_->CurrentSession().report.Count();
        line2 = window_->CurrentSession().report.Get(2);
    });
    EXPECT_EQ(count, kThreshold + 1);
    EXPECT_EQ(line2, "xline 2");
    // The command changed nothing: the edited text stays in sight with the caret where it was.
    EXPECT_TRUE(ViewerShown());
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->CurrentLine(), 2u);

    // A command that writes a long report again shows it from the top.
    ShowReport(kThreshold + 2);
    EXPECT_TRUE(ViewerShown());
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->LineText(2), QString("line 2"));
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->CurrentLine(), 0u);
}

// The keys of a text editor, each from the caret at the start of line 1 of a fresh report; what
// lines 0 to 2 read afterwards and where the caret is.
TEST_F(ReportAreaTest, ViewerEditsWithTheEditorsKeys) {
    // One key press. Letters without a Qt key code use key 0, so that only `text` says what is
    // typed; keys that type nothing have an empty text.
    struct Stroke {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    // `lines` is compared with the bytes of the report, while `caretColumn` counts characters.
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        std::vector<const char*> lines;  // lines 0, 1, 2 afterwards
        std::size_t count;               // lines in all
        std::size_t caretLine;
        int caretColumn;
    };
    const Case cases[] = {
        {"typing",
         {{Qt::Key_A, {}, "a"}, {Qt::Key_B, {}, "b"}},
         {"line 0", "abline 1", "line 2"},
         kThreshold + 1,
         1,
         2},
        {"Backspace joins with the line above",
         {{Qt::Key_Backspace, {}, ""}},
         {"line 0line 1", "line 2", "line 3"},
         kThreshold,
         0,
         6},
        {"Delete takes the next character",
         {{Qt::Key_Delete, {}, ""}},
         {"line 0", "ine 1", "line 2"},
         kThreshold + 1,
         1,
         0},
        {"Delete at the end joins the next line",
         {{Qt::Key_End, {}, ""}, {Qt::Key_Delete, {}, ""}},
         {"line 0", "line 1line 2", "line 3"},
         kThreshold,
         1,
         6},
        {"Enter breaks the line",
         {{Qt::Key_Right, {}, ""}, {Qt::Key_Right, {}, ""}, {Qt::Key_Return, {}, "\r"}},
         {"line 0", "li", "ne 1"},
         kThreshold + 2,
         2,
         0},
        {"typing replaces the selection",
         {{Qt::Key_Right, Qt::ShiftModifier, ""},
          {Qt::Key_Down, Qt::ShiftModifier, ""},
          {Qt::Key_Z, {}, "z"}},
         {"line 0", "zine 2", "line 3"},
         kThreshold,
         1,
         1},
        {"Backspace deletes the selection",
         {{Qt::Key_End, Qt::ShiftModifier, ""}, {Qt::Key_Backspace, {}, ""}},
         {"line 0", "", "line 2"},
         kThreshold + 1,
         1,
         0},
        {"undo takes back a typed word and then the break",
         {{Qt::Key_Return, {}, "\r"},
          {Qt::Key_A, {}, "a"},
          {Qt::Key_B, {}, "b"},
          {Qt::Key_Z, Qt::ControlModifier, ""}},
         {"line 0", "", "line 1"},
         kThreshold + 2,
         2,
         0},
        {"undo twice",
         {{Qt::Key_Return, {}, "\r"},
          {Qt::Key_A, {}, "a"},
          {Qt::Key_Z, Qt::ControlModifier, ""},
          {Qt::Key_Z, Qt::ControlModifier, ""}},
         {"line 0", "line 1", "line 2"},
         kThreshold + 1,
         1,
         0},
        {"redo after undo",
         {{Qt::Key_Delete, {}, ""},
          {Qt::Key_Z, Qt::ControlModifier, ""},
          {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, ""}},
         {"line 0", "ine 1", "line 2"},
         kThreshold + 1,
         1,
         0},
        // Two bytes a letter in the lines, one column on the screen.
        {"Cyrillic letters are typed and deleted whole",
         {{0, {}, "ж"},
          {0, {}, "щ"},
          {0, {}, "ы"},
          {Qt::Key_Backspace, {}, ""},
          {Qt::Key_Left, {}, ""},
          {Qt::Key_Delete, {}, ""}},
         {"line 0", "жline 1", "line 2"},
         kThreshold + 1,
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowReport(kThreshold + 1);
        Key(Qt::Key_Down);
        for (const Stroke& stroke : c.strokes) Key(stroke.key, stroke.modifiers, stroke.text);
        ASSERT_TRUE(ViewerShown());
        // The report is read without running a command first: edits in the viewer are in the
        // session's report at once.
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(window_->CurrentSession().report.Get(i), c.lines[i]) << i;
        EXPECT_EQ(window_->CurrentSession().report.Count(), c.count);
        EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->CurrentLine(), c.caretLine);
        EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->CurrentColumn(), c.caretColumn);
        EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->document()->blockCount(), 1);
    }
}

TEST_F(ReportAreaTest, SaveWritesTheTextEditedInTheViewer) {
    ShowReport(kThreshold + 1);
    // Ctrl+End and Return open a new empty line after the last one, and "end" is typed there.
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    // Qt's codes for the letter keys follow one another, so 'e' gives Key_A + 4, which is Key_E.
    // This works for the letters a to z only.
    for (const char ch : std::string("end"))
        Key(Qt::Key_A + (ch - 'a'), Qt::NoModifier, QString(QChar(ch)));
    const auto file = temp_ / "edited.txt";
    // The fake dialogs answer with this path, so it must be queued before the save asks for it.
    dialogs_.files.push_back(file);
    window_->SaveReportAs();
    EXPECT_TRUE(dialogs_.Errors().empty());
    std::string expected;
    // The loop includes kThreshold because the report has kThreshold + 1 lines. Each line ends in
    // CR LF, the last one too.
    for (std::size_t i = 0; i <= kThreshold; ++i) expected += LineOf(i) + "\r\n";
    expected += "end\r\n";
    EXPECT_EQ(ReadFileBytes(file), expected);
}

TEST_F(ReportAreaTest, DoubleClickSelectsAWordThatTypingReplaces) {
    ShowReport(kThreshold + 1);
    Mouse(QEvent::MouseButtonDblClick, 3);
    ASSERT_TRUE(ViewerShown());
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->CurrentLine(), 3u);
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->SelectedText(), QString("line"));
    // Selecting is no edit: the command reads the lines as they were.
    const std::size_t revision = window_->CurrentSession().report.Revision();
    window_->RunCommand([] {});
    EXPECT_EQ(window_->CurrentSession().report.Revision(), revision);

    Find<ReportViewer>(*window_, "reportViewer")->InsertText("edited\n");
    std::string line3;
    std::string line4;
    window_->RunCommand([&] {
        line3 = window_->CurrentSession().report.Get(3);
        line4 = window_->CurrentSession().report.Get(4);
    });
    EXPECT_EQ(line3, "edited");
    EXPECT_EQ(line4, " 3");
    EXPECT_EQ(window_->CurrentSession().report.Count(), kThreshold + 2);
}

TEST_F(ReportAreaTest, ViewerCutsAndPastesAcrossLines) {
    ShowReport(kThreshold + 1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    // Ctrl+X comes with a control character as its text, as from a keyboard. The viewer must take
    // the press as a cut and not type that character.
    Key(Qt::Key_X, Qt::ControlModifier, "\x18");
    EXPECT_EQ(QApplication::clipboard()->text(), QString("line 1\nl"));
    EXPECT_EQ(window_->CurrentSession().report.Get(1), "ine 2");
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier, "\x16");
    EXPECT_EQ(window_->CurrentSession().report.Get(kThreshold - 1), LineOf(kThreshold) + "line 1");
    EXPECT_EQ(window_->CurrentSession().report.Get(kThreshold), "l");
    EXPECT_EQ(window_->CurrentSession().report.Count(), kThreshold + 1);
}

TEST_F(ReportAreaTest, CommandAfterAnEditInTheEditorTakesTheEdit) {
    ShowReport(3);
    ASSERT_TRUE(EditorShown());
    Find<QPlainTextEdit>(*window_, "reportEditor")->moveCursor(QTextCursor::End);
    Find<QPlainTextEdit>(*window_, "reportEditor")->insertPlainText("typed");
    std::string last;
    // The editor has a document of its own; the command takes its text into the report before the
    // body runs.
    window_->RunCommand([&] {
        last = window_->CurrentSession().report.Get(window_->CurrentSession().report.Count() - 1);
    });
    EXPECT_EQ(last, "typed");
    EXPECT_EQ(window_->CurrentSession().report.Count(), 4u);
}

TEST_F(ReportAreaTest, ViewerSelectsLinesAndCopiesThem) {
    ShowReport(kThreshold + 1);
    // From the start of line 4 to past the end of line 6.
    Mouse(QEvent::MouseButtonPress, 4, {}, 0);
    Mouse(QEvent::MouseButtonPress, 6, Qt::ShiftModifier, 300);
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->CurrentLine(), 6u);
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->SelectedText(),
              QString("line 4\nline 5\nline 6"));
    Key(Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_EQ(QApplication::clipboard()->text(), QString("line 4\nline 5\nline 6"));
    // Neither selecting nor copying is an edit.
    EXPECT_TRUE(ViewerShown());

    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Find<ReportViewer>(*window_, "reportViewer")->CurrentLine(), kThreshold);
    // The end of the report is at the bottom of the page, so the top line is the number of lines
    // less one page.
    EXPECT_EQ(
        Find<ReportViewer>(*window_, "reportViewer")->FirstVisibleLine(),
        kThreshold + 1 -
            static_cast<std::size_t>(
                Find<ReportViewer>(*window_, "reportViewer")->verticalScrollBar()->pageStep()));
}

TEST_F(ReportAreaTest, ImportLineErrorShowsItsLineInEitherWidget) {
    struct Case {
        std::size_t lines;
        std::size_t failed;
    };
    // The failed line is in turn one in the editor, one in the middle of a long report, which the
    // viewer must scroll to, and the very first one.
    const Case cases[] = {{10, 7}, {kThreshold + 1, kThreshold / 2}, {kThreshold + 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        window_->RunCommand([&] {
            window_->CurrentSession().report.Clear();
            for (std::size_t i = 0; i < c.lines; ++i)
                window_->CurrentSession().report.Add(LineOf(i));
            // The command fails after it has written its report, so the area has to show the new
            // lines and also go to the failed one. The line number counts from 0.
            throw ImportLineError("'' is not a valid integer value", c.failed);
        });
        if (c.lines > kThreshold) {
            ASSERT_TRUE(ViewerShown());
            ReportViewer& viewer = *Find<ReportViewer>(*window_, "reportViewer");
            EXPECT_EQ(viewer.CurrentLine(), c.failed);
            EXPECT_EQ(viewer.SelectedText(), QString::fromStdString(LineOf(c.failed)));
            // This check and the next one together say that the failed line is in sight: not above
            // the top line, and less than a page below it.
            EXPECT_LE(viewer.FirstVisibleLine(), c.failed);
            EXPECT_LT(c.failed,
                      viewer.FirstVisibleLine() +
                          static_cast<std::size_t>(viewer.verticalScrollBar()->pageStep()));
        } else {
            ASSERT_TRUE(EditorShown());
            // The editor is only asked for its caret, at the start of the failed line; the viewer
            // above must also have that line selected.
            EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->textCursor().blockNumber(),
                      static_cast<int>(c.failed));
            EXPECT_EQ(
                Find<QPlainTextEdit>(*window_, "reportEditor")->textCursor().positionInBlock(), 0);
        }
    }
    // The error boxes add up over the loop, one for each case.
    EXPECT_EQ(dialogs_.Errors().size(), 3u);
}

}  // namespace
}  // namespace kraneol::test
