#pragma once

#include <QObject>
#include <cstddef>

#include "data/report_lines.h"

class QPlainTextEdit;

namespace kraneol {

class ReportViewer;

// Binds ReportLines to the report area: the editor reportEditor and, in its place, a viewer for
// long reports. During a command ReportLines is the area's content; the editor is brought in line
// only at the edges of a command, in one piece, while the viewer's edits go straight into the
// lines.
//
// A report of more than kViewerThreshold lines is shown in the viewer, which paints the lines
// straight from ReportLines and edits them in place: a text document of a million lines costs
// seconds and hundreds of MB. Shorter ones go to the editor.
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

    bool ViewerShown() const { return viewerShown_; }

private:
    void ShowInViewer();
    void ShowInEditor();

    QPlainTextEdit& memo_;
    ReportViewer& viewer_;
    ReportLines& lines_;
    std::size_t shownRevision_;
    bool viewerShown_ = false;
};

}  // namespace kraneol
