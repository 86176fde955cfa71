#pragma once

#include <cstddef>

#include "data/report_lines.h"

class QPlainTextEdit;

namespace kraneol {

// Binds ReportLines to the report area Memo1. During a command ReportLines is the area's
// content; the widget is brought in line only at the edges of a command, in one piece, so that a
// long report costs one setPlainText rather than one repaint a line.
class ReportArea {
public:
    ReportArea(QPlainTextEdit& memo, ReportLines& lines);

    // Start of a command: takes what the area holds when the user changed it since the last
    // sync.
    void TakeFromWidget();
    // End of a command: shows the lines when they changed since the last sync.
    void PutOnWidget();
    // Puts the text cursor at the start of line `line` (0-based) and the focus on the area.
    void PutCursorOnLine(std::size_t line);

private:
    QPlainTextEdit& memo_;
    ReportLines& lines_;
    std::size_t shownRevision_;
};

}  // namespace kraneol
