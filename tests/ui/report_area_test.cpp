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
#include "form_fixture.h"
#include "qt_printers.h"
#include "report_viewer.h"

namespace kraneol::test {
namespace {

constexpr std::size_t kThreshold = ReportArea::kViewerThreshold;

std::string LineOf(std::size_t i) { return "line " + std::to_string(i); }

// The report area of a shown main window: which of its two widgets shows a report, and what the
// user does there.
class ReportAreaTest : public FormTest {
protected:
    void SetUp() override {
        OpenForm(0);
        form_->show();
    }
    // A command that writes `count` lines "line i".
    void ShowReport(std::size_t count) {
        form_->RunCommand([&] {
            form_->Report().Clear();
            for (std::size_t i = 0; i < count; ++i) form_->Report().Add(LineOf(i));
        });
    }
    bool ViewerShown() const { return form_->Memo1->isHidden() && !form_->Memo1View->isHidden(); }
    bool EditorShown() const { return !form_->Memo1->isHidden() && form_->Memo1View->isHidden(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(form_->Memo1View, &press);
    }
    // The middle of line `line` of the viewer, which must be in sight.
    QPoint PointOnLine(std::size_t line) const {
        const int height = form_->Memo1View->fontMetrics().lineSpacing();
        const auto row = static_cast<int>(line - form_->Memo1View->FirstVisibleLine());
        return {20, 4 + row * height + height / 2};
    }
    void Mouse(QEvent::Type type, std::size_t line, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at = PointOnLine(line);
        QMouseEvent event(type, at, form_->Memo1View->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(form_->Memo1View->viewport(), &event);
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
            EXPECT_EQ(form_->Memo1View->LineCount(), c.lines);
            EXPECT_EQ(form_->Memo1View->FirstVisibleLine(), 0u);
            EXPECT_EQ(form_->Memo1View->LineText(0), QString("line 0"));
            EXPECT_EQ(form_->Memo1View->LineText(c.lines - 1),
                      QString::fromStdString(LineOf(c.lines - 1)));
            // No document is built for it.
            EXPECT_EQ(form_->Memo1->document()->blockCount(), 1);
        } else {
            ASSERT_TRUE(EditorShown());
            EXPECT_EQ(form_->Memo1->document()->blockCount(), static_cast<int>(c.lines) + 1);
            if (c.lines > 0) {
                EXPECT_EQ(form_->Memo1->document()->lastBlock().previous().text(),
                          QString::fromStdString(LineOf(c.lines - 1)));
            }
        }
    }
}

TEST_F(ReportAreaTest, ViewerLooksLikeTheEditor) {
    ShowReport(kThreshold + 1);
    EXPECT_EQ(form_->Memo1View->geometry(), form_->Memo1->geometry());
    EXPECT_EQ(form_->Memo1View->font(), form_->Memo1->font());
    EXPECT_EQ(form_->Memo1View->viewport()->palette().color(QPalette::Base),
              form_->Memo1->viewport()->palette().color(QPalette::Base));
    EXPECT_EQ(form_->Memo1View->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form_->Memo1View->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The whole report can be scrolled through.
    const int visible = form_->Memo1View->verticalScrollBar()->pageStep();
    EXPECT_GT(visible, 1);
    EXPECT_EQ(form_->Memo1View->verticalScrollBar()->maximum(),
              static_cast<int>(kThreshold + 1) - visible);
}

TEST_F(ReportAreaTest, TypingInTheViewerEditsTheTextThatTheNextCommandTakes) {
    ShowReport(kThreshold + 1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_X, Qt::NoModifier, "x");
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(form_->Memo1->textCursor().blockNumber(), 2);
    EXPECT_EQ(form_->Memo1->document()->blockCount(), static_cast<int>(kThreshold) + 2);
    EXPECT_EQ(form_->Memo1->document()->findBlockByNumber(2).text(), QString("xline 2"));
    EXPECT_EQ(form_->Memo1->document()->findBlockByNumber(kThreshold).text(),
              QString::fromStdString(LineOf(kThreshold)));

    std::size_t count = 0;
    std::string line2;
    form_->RunCommand([&] {
        count = form_->Report().Count();
        line2 = form_->Report().Get(2);
    });
    EXPECT_EQ(count, kThreshold + 1);
    EXPECT_EQ(line2, "xline 2");
    // The command changed nothing: the edited text stays in the editor.
    EXPECT_TRUE(EditorShown());

    // A command that writes a long report again shows it in the viewer.
    ShowReport(kThreshold + 2);
    EXPECT_TRUE(ViewerShown());
    EXPECT_EQ(form_->Memo1View->LineText(2), QString("line 2"));
}

TEST_F(ReportAreaTest, DoubleClickOpensTheLineForEditingWithTheTextKept) {
    ShowReport(kThreshold + 1);
    Mouse(QEvent::MouseButtonDblClick, 3);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(form_->Memo1->textCursor().blockNumber(), 3);
    EXPECT_EQ(form_->Memo1->textCursor().positionInBlock(), 0);
    // Unchanged, so the command reads the lines as they were and nothing is converted back.
    const std::size_t revision = form_->Report().Revision();
    form_->RunCommand([] {});
    EXPECT_EQ(form_->Report().Revision(), revision);
    EXPECT_EQ(form_->Report().Count(), kThreshold + 1);

    form_->Memo1->insertPlainText("edited\n");
    std::string line3;
    form_->RunCommand([&] { line3 = form_->Report().Get(3); });
    EXPECT_EQ(line3, "edited");
    EXPECT_EQ(form_->Report().Count(), kThreshold + 2);
}

TEST_F(ReportAreaTest, CommandAfterAnEditInTheEditorTakesTheEdit) {
    ShowReport(3);
    ASSERT_TRUE(EditorShown());
    form_->Memo1->moveCursor(QTextCursor::End);
    form_->Memo1->insertPlainText("typed");
    std::string last;
    form_->RunCommand([&] { last = form_->Report().Get(form_->Report().Count() - 1); });
    EXPECT_EQ(last, "typed");
    EXPECT_EQ(form_->Report().Count(), 4u);
}

TEST_F(ReportAreaTest, ViewerSelectsLinesAndCopiesThem) {
    ShowReport(kThreshold + 1);
    Mouse(QEvent::MouseButtonPress, 4);
    Mouse(QEvent::MouseButtonPress, 6, Qt::ShiftModifier);
    EXPECT_EQ(form_->Memo1View->CurrentLine(), 6u);
    EXPECT_EQ(form_->Memo1View->SelectedText(), QString("line 4\nline 5\nline 6"));
    Key(Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_EQ(QApplication::clipboard()->text(), QString("line 4\nline 5\nline 6"));
    // Neither selecting nor copying is an edit.
    EXPECT_TRUE(ViewerShown());

    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form_->Memo1View->CurrentLine(), kThreshold);
    EXPECT_EQ(form_->Memo1View->FirstVisibleLine(),
              kThreshold + 1 -
                  static_cast<std::size_t>(form_->Memo1View->verticalScrollBar()->pageStep()));
}

TEST_F(ReportAreaTest, ImportLineErrorShowsItsLineInEitherWidget) {
    struct Case {
        std::size_t lines;
        std::size_t failed;
    };
    const Case cases[] = {{10, 7}, {kThreshold + 1, kThreshold / 2}, {kThreshold + 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        form_->RunCommand([&] {
            form_->Report().Clear();
            for (std::size_t i = 0; i < c.lines; ++i) form_->Report().Add(LineOf(i));
            throw ImportLineError("'' is not a valid integer value", c.failed);
        });
        if (c.lines > kThreshold) {
            ASSERT_TRUE(ViewerShown());
            ReportViewer& viewer = *form_->Memo1View;
            EXPECT_EQ(viewer.CurrentLine(), c.failed);
            EXPECT_EQ(viewer.SelectedText(), QString::fromStdString(LineOf(c.failed)));
            EXPECT_LE(viewer.FirstVisibleLine(), c.failed);
            EXPECT_LT(c.failed,
                      viewer.FirstVisibleLine() +
                          static_cast<std::size_t>(viewer.verticalScrollBar()->pageStep()));
        } else {
            ASSERT_TRUE(EditorShown());
            EXPECT_EQ(form_->Memo1->textCursor().blockNumber(), static_cast<int>(c.failed));
            EXPECT_EQ(form_->Memo1->textCursor().positionInBlock(), 0);
        }
    }
    EXPECT_EQ(dialogs_.Errors().size(), 3u);
}

}  // namespace
}  // namespace kraneol::test
