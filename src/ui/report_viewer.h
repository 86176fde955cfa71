#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "data/report_edit_history.h"
#include "data/report_lines.h"

class QKeyEvent;

namespace kraneol {

// A view of ReportLines that paints only the lines in sight, straight from the lines, and edits
// them in place, so that neither showing nor editing a report of a million lines builds a text
// document. The lines stay owned by the caller and must outlive the view (or be detached with
// SetLines(nullptr)); a command may change them between paints, and then calls SetLines again.
//
// It edits as a plain text editor does: a caret and a selection of characters, typing,
// Backspace, Delete, Enter, cut, copy and paste, undo and redo, the moves of the platform's keys
// and the editor's context menu. The final line break of the text stays as it was.
class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);

    // Shows `lines` from the top, the caret at the start, nothing selected, no undo history.
    void SetLines(ReportLines* lines);

    std::size_t LineCount() const;
    // Line i without its break (i below LineCount()).
    QString LineText(std::size_t i) const;
    // The topmost line in sight.
    std::size_t FirstVisibleLine() const;
    // The caret's line and column (in UTF-16 code units); the selection runs from the anchor to
    // the caret.
    std::size_t CurrentLine() const { return caret_.line; }
    int CurrentColumn() const { return caret_.column; }
    // The selected text, lines joined with line feeds (what Ctrl+C copies).
    QString SelectedText() const;
    // Selects line `line` and scrolls it into sight.
    void ShowLine(std::size_t line);

    // What the keys and the context menu do.
    void InsertText(const QString& text);
    void Undo();
    void Redo();

signals:
    // The user changed the lines.
    void Edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A place in the lines, its column in UTF-16 code units of the line's text.
    struct Position {
        std::size_t line = 0;
        int column = 0;
        friend auto operator<=>(const Position&, const Position&) = default;
    };
    enum class Move {
        PreviousChar,
        NextChar,
        PreviousWord,
        NextWord,
        PreviousLine,
        NextLine,
        PreviousPage,
        NextPage,
        StartOfLine,
        EndOfLine,
        StartOfDocument,
        EndOfDocument,
    };

    std::size_t EditLineCount() const;
    TextPlace ToBytes(Position place) const;
    Position FromBytes(TextPlace place) const;
    Position Clamped(Position place) const;
    Position SelectionStart() const { return std::min(anchor_, caret_); }
    Position SelectionEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }

    int LineHeight() const;
    int VisibleLines() const;
    int TextX(std::size_t line, int column) const;
    void UpdateScrollBars();
    void WidenTo(int width);
    Position PositionAt(QPoint point) const;
    int ColumnAt(std::size_t line, int x) const;
    void MoveCaret(Position place, bool extend);
    void EnsureCaretVisible();
    void PaintLine(QPainter& painter, std::size_t line, int top);

    bool HandleCommandKey(QKeyEvent& event);
    bool HandleMoveKey(QKeyEvent& event);
    bool HandleEditKey(QKeyEvent& event);
    Position Target(Move move, bool extend);
    Position WordStep(Position place, bool forward) const;

    void ReplaceSelection(const QString& text, bool typed);
    // After a change of the lines: the caret at `end`, the view brought up to it.
    void ShowEdit(TextPlace end);
    void CopySelection() const;
    void CutSelection();
    void Paste();
    void SelectAll();

    ReportLines* lines_ = nullptr;
    Position caret_;
    Position anchor_;
    // The caret's x kept over Up and Down through shorter lines; -1 when not moving vertically.
    int verticalX_ = -1;
    ReportEditHistory history_;
    // The widest line measured so far, in pixels: the horizontal extent grows as lines are seen.
    int contentWidth_ = 0;
};

}  // namespace kraneol
