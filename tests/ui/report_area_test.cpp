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

#include "exchange/import_lines.h"
#include "qt_printers.h"
#include "report_viewer.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

constexpr std::size_t kThreshold = ReportArea::kViewerThreshold;

std::string LineOf(std::size_t i) { return "line " + std::to_string(i); }

// The report area of a shown main window: which of its two widgets shows a report, and what the
// user does there.
class ReportAreaTest : public WindowTest {
protected:
    void SetUp() override {
        OpenWindow(0);
        window_->show();
    }
    // A command that writes `count` lines "line i".
    void ShowReport(std::size_t count) {
        window_->RunCommand([&] {
            window_->Report().Clear();
            for (std::size_t i = 0; i < count; ++i) window_->Report().Add(LineOf(i));
        });
    }
    bool ViewerShown() const {
        return window_->reportEditor->isHidden() && !window_->reportViewer->isHidden();
    }
    bool EditorShown() const {
        return !window_->reportEditor->isHidden() && window_->reportViewer->isHidden();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(window_->reportViewer, &press);
    }
    // The middle of line `line` of the viewer, which must be in sight.
    QPoint PointOnLine(std::size_t line) const {
        const int height = window_->reportViewer->fontMetrics().lineSpacing();
        const auto row = static_cast<int>(line - window_->reportViewer->FirstVisibleLine());
        return {20, 4 + row * height + height / 2};
    }
    void Mouse(QEvent::Type type, std::size_t line, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at = PointOnLine(line);
        QMouseEvent event(type, at, window_->reportViewer->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(window_->reportViewer->viewport(), &event);
    }
};

TEST_F(ReportAreaTest, LongReportGoesToTheViewerAndAShortOneToTheEditor) {
    struct Case {
        std::size_t lines;
        bool viewer;
    };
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
            EXPECT_EQ(window_->reportViewer->LineCount(), c.lines);
            EXPECT_EQ(window_->reportViewer->FirstVisibleLine(), 0u);
            EXPECT_EQ(window_->reportViewer->LineText(0), QString("line 0"));
            EXPECT_EQ(window_->reportViewer->LineText(c.lines - 1),
                      QString::fromStdString(LineOf(c.lines - 1)));
            // No document is built for it.
            EXPECT_EQ(window_->reportEditor->document()->blockCount(), 1);
        } else {
            ASSERT_TRUE(EditorShown());
            EXPECT_EQ(window_->reportEditor->document()->blockCount(),
                      static_cast<int>(c.lines) + 1);
            if (c.lines > 0) {
                EXPECT_EQ(window_->reportEditor->document()->lastBlock().previous().text(),
                          QString::fromStdString(LineOf(c.lines - 1)));
            }
        }
    }
}

TEST_F(ReportAreaTest, ViewerLooksLikeTheEditor) {
    ShowReport(kThreshold + 1);
    EXPECT_EQ(window_->reportViewer->geometry(), window_->reportEditor->geometry());
    EXPECT_EQ(window_->reportViewer->font(), window_->reportEditor->font());
    EXPECT_EQ(window_->reportViewer->viewport()->palette().color(QPalette::Base),
              window_->reportEditor->viewport()->palette().color(QPalette::Base));
    EXPECT_EQ(window_->reportViewer->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window_->reportViewer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The whole report can be scrolled through.
    const int visible = window_->reportViewer->verticalScrollBar()->pageStep();
    EXPECT_GT(visible, 1);
    EXPECT_EQ(window_->reportViewer->verticalScrollBar()->maximum(),
              static_cast<int>(kThreshold + 1) - visible);
}

TEST_F(ReportAreaTest, TypingInTheViewerEditsTheTextThatTheNextCommandTakes) {
    ShowReport(kThreshold + 1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_X, Qt::NoModifier, "x");
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(window_->reportEditor->textCursor().blockNumber(), 2);
    EXPECT_EQ(window_->reportEditor->document()->blockCount(), static_cast<int>(kThreshold) + 2);
    EXPECT_EQ(window_->reportEditor->document()->findBlockByNumber(2).text(), QString("xline 2"));
    EXPECT_EQ(window_->reportEditor->document()->findBlockByNumber(kThreshold).text(),
              QString::fromStdString(LineOf(kThreshold)));

    std::size_t count = 0;
    std::string line2;
    window_->RunCommand([&] {
        count = window_->Report().Count();
        line2 = window_->Report().Get(2);
    });
    EXPECT_EQ(count, kThreshold + 1);
    EXPECT_EQ(line2, "xline 2");
    // The command changed nothing: the edited text stays in the editor.
    EXPECT_TRUE(EditorShown());

    // A command that writes a long report again shows it in the viewer.
    ShowReport(kThreshold + 2);
    EXPECT_TRUE(ViewerShown());
    EXPECT_EQ(window_->reportViewer->LineText(2), QString("line 2"));
}

TEST_F(ReportAreaTest, DoubleClickOpensTheLineForEditingWithTheTextKept) {
    ShowReport(kThreshold + 1);
    Mouse(QEvent::MouseButtonDblClick, 3);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(window_->reportEditor->textCursor().blockNumber(), 3);
    EXPECT_EQ(window_->reportEditor->textCursor().positionInBlock(), 0);
    // Unchanged, so the command reads the lines as they were and nothing is converted back.
    const std::size_t revision = window_->Report().Revision();
    window_->RunCommand([] {});
    EXPECT_EQ(window_->Report().Revision(), revision);
    EXPECT_EQ(window_->Report().Count(), kThreshold + 1);

    window_->reportEditor->insertPlainText("edited\n");
    std::string line3;
    window_->RunCommand([&] { line3 = window_->Report().Get(3); });
    EXPECT_EQ(line3, "edited");
    EXPECT_EQ(window_->Report().Count(), kThreshold + 2);
}

TEST_F(ReportAreaTest, CommandAfterAnEditInTheEditorTakesTheEdit) {
    ShowReport(3);
    ASSERT_TRUE(EditorShown());
    window_->reportEditor->moveCursor(QTextCursor::End);
    window_->reportEditor->insertPlainText("typed");
    std::string last;
    window_->RunCommand([&] { last = window_->Report().Get(window_->Report().Count() - 1); });
    EXPECT_EQ(last, "typed");
    EXPECT_EQ(window_->Report().Count(), 4u);
}

TEST_F(ReportAreaTest, ViewerSelectsLinesAndCopiesThem) {
    ShowReport(kThreshold + 1);
    Mouse(QEvent::MouseButtonPress, 4);
    Mouse(QEvent::MouseButtonPress, 6, Qt::ShiftModifier);
    EXPECT_EQ(window_->reportViewer->CurrentLine(), 6u);
    EXPECT_EQ(window_->reportViewer->SelectedText(), QString("line 4\nline 5\nline 6"));
    Key(Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_EQ(QApplication::clipboard()->text(), QString("line 4\nline 5\nline 6"));
    // Neither selecting nor copying is an edit.
    EXPECT_TRUE(ViewerShown());

    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window_->reportViewer->CurrentLine(), kThreshold);
    EXPECT_EQ(window_->reportViewer->FirstVisibleLine(),
              kThreshold + 1 -
                  static_cast<std::size_t>(window_->reportViewer->verticalScrollBar()->pageStep()));
}

TEST_F(ReportAreaTest, ImportLineErrorShowsItsLineInEitherWidget) {
    struct Case {
        std::size_t lines;
        std::size_t failed;
    };
    const Case cases[] = {{10, 7}, {kThreshold + 1, kThreshold / 2}, {kThreshold + 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        window_->RunCommand([&] {
            window_->Report().Clear();
            for (std::size_t i = 0; i < c.lines; ++i) window_->Report().Add(LineOf(i));
            throw ImportLineError("'' is not a valid integer value", c.failed);
        });
        if (c.lines > kThreshold) {
            ASSERT_TRUE(ViewerShown());
            ReportViewer& viewer = *window_->reportViewer;
            EXPECT_EQ(viewer.CurrentLine(), c.failed);
            EXPECT_EQ(viewer.SelectedText(), QString::fromStdString(LineOf(c.failed)));
            EXPECT_LE(viewer.FirstVisibleLine(), c.failed);
            EXPECT_LT(c.failed,
                      viewer.FirstVisibleLine() +
                          static_cast<std::size_t>(viewer.verticalScrollBar()->pageStep()));
        } else {
            ASSERT_TRUE(EditorShown());
            EXPECT_EQ(window_->reportEditor->textCursor().blockNumber(),
                      static_cast<int>(c.failed));
            EXPECT_EQ(window_->reportEditor->textCursor().positionInBlock(), 0);
        }
    }
    EXPECT_EQ(dialogs_.Errors().size(), 3u);
}

}  // namespace
}  // namespace kraneol::test
