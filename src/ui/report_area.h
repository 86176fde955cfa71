#pragma once

#include <QObject>
#include <cstddef>

#include "data/report_lines.h"

class QKeyEvent;
class QPlainTextEdit;

namespace kraneol {

class ReportViewer;

// Binds ReportLines to the report area: the editor reportEditor and, in its place, a read-only
// viewer for long reports. During a command ReportLines is the area's content; the widgets are
// brought in line only at the edges of a command, in one piece.
//
// A report of more than kViewerThreshold lines is shown in the viewer, which paints the lines
// straight from ReportLines: a text document of a million lines costs seconds and hundreds of MB.
// Shorter ones go to the editor. When the user starts to change a text shown in the viewer (types,
// double-clicks, or picks "Редактировать"), the text moves into the editor once, at the cost of
// the document then, and stays editable there until a command shows its lines again.
class ReportArea : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kViewerThreshold = 20000;

    // The viewer takes the editor's place; both are the caller's and outlive the area.
    ReportArea(QPlainTextEdit& memo, ReportViewer& viewer, ReportLines& lines);

    // Start of a command: takes what the editor holds when the user changed it since the last
    // sync. Lines shown in the viewer already are the content.
    void TakeFromWidget();
    // End of a command: shows the lines when they changed since the last sync.
    void PutOnWidget();
    // Puts the text cursor at the start of line `line` (0-based) in the editor, or scrolls the
    // viewer to it and selects it, and the focus on the area.
    void PutCursorOnLine(std::size_t line);
    // Moves the text shown in the viewer into the editor with the cursor at the start of `line`;
    // does nothing in the editor.
    void StartEditing(std::size_t line);

    bool ViewerShown() const { return viewerShown_; }

private:
    void ShowInViewer();
    void ShowInEditor();
    void OnEditRequested(std::size_t line, QKeyEvent* key);

    QPlainTextEdit& memo_;
    ReportViewer& viewer_;
    ReportLines& lines_;
    std::size_t shownRevision_;
    bool viewerShown_ = false;
};

}  // namespace kraneol
