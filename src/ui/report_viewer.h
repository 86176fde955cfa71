#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <cstddef>

#include "data/report_lines.h"

class QKeyEvent;

namespace kraneol {

// A read-only view of ReportLines that paints only the lines in sight, straight from the lines,
// so that showing a report of a million lines costs no text document. The lines stay owned by the
// caller and must outlive the view (or be detached with SetLines(nullptr)); they may change
// between paints, the view clamps to what they hold.
//
// The user selects whole lines (click, Shift+click or Shift+arrows), copies them with Ctrl+C and
// scrolls with the keys, the wheel and the scroll bars. Editing is not done here: a key that
// would type, a double-click or the context menu item "Редактировать" emits EditRequested, and
// the owner moves the text into an editor.
class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);

    // Shows `lines` from the top, nothing selected. Call again after the lines changed.
    void SetLines(const ReportLines* lines);

    std::size_t LineCount() const;
    // Line i without its break (i below LineCount()).
    QString LineText(std::size_t i) const;
    // The topmost line in sight.
    std::size_t FirstVisibleLine() const;
    // The line with the keyboard focus; the selection runs from the anchor to it.
    std::size_t CurrentLine() const { return current_; }
    // The selected lines joined with line feeds (what Ctrl+C copies).
    QString SelectedText() const;
    // Makes `line` the current, selected line and scrolls it into sight.
    void ShowLine(std::size_t line);

signals:
    // The user wants to change the text, at `line`. `key` is the key press that asked for it
    // (to be replayed in the editor) or null.
    void EditRequested(std::size_t line, QKeyEvent* key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int LineHeight() const;
    int VisibleLines() const;
    void UpdateScrollBars();
    std::size_t LineAt(int y) const;
    void MoveCurrent(std::size_t line, bool extend);
    void CopySelection() const;
    void WidenTo(int width);

    const ReportLines* lines_ = nullptr;
    std::size_t current_ = 0;
    std::size_t anchor_ = 0;
    // The widest line measured so far, in pixels: the horizontal extent grows as lines are seen.
    int contentWidth_ = 0;
};

}  // namespace kraneol
