#include "report_area.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "report_viewer.h"

namespace kraneol {
namespace {

// The lines with the widget's own line breaks; a text that ends with a break shows an empty
// last line, as it will be saved.
QString WidgetText(const ReportLines& lines) {
    QString text;
    text.reserve(static_cast<qsizetype>(lines.TextSize()));
    const std::size_t count = lines.Count();
    for (std::size_t i = 0; i < count; ++i) {
        text += QString::fromStdString(lines.Get(i));
        if (i + 1 < count || lines.EndsWithBreak()) text += QLatin1Char('\n');
    }
    return text;
}

void PutEditorCursorOnLine(QPlainTextEdit& memo, std::size_t line) {
    const QTextBlock block = memo.document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid()) return;
    memo.setTextCursor(QTextCursor(block));
    memo.ensureCursorVisible();
    memo.setFocus();
}

}  // namespace

ReportArea::ReportArea(QPlainTextEdit& memo, ReportViewer& viewer, ReportLines& lines)
    : memo_(memo), viewer_(viewer), lines_(lines), shownRevision_(lines.Revision()) {
    // The viewer's edits are the lines' content already: nothing to bring in line.
    connect(&viewer_, &ReportViewer::Edited, this, [this] { shownRevision_ = lines_.Revision(); });
    if (lines_.Count() > kViewerThreshold)
        ShowInViewer();
    else
        ShowInEditor();
}

void ReportArea::TakeFromWidget() {
    if (viewerShown_) return;
    QTextDocument* document = memo_.document();
    if (!document->isModified()) return;
    // The raw text keeps every character as typed (toPlainText would turn no-break spaces into
    // blanks); paragraph and soft line breaks both end a line.
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    lines_.SetText(text.toStdString());
    document->setModified(false);
    shownRevision_ = lines_.Revision();
}

void ReportArea::PutOnWidget() {
    if (lines_.Revision() == shownRevision_) return;
    if (lines_.Count() > kViewerThreshold)
        ShowInViewer();
    else
        ShowInEditor();
    shownRevision_ = lines_.Revision();
}

void ReportArea::ShowInViewer() {
    const bool hadFocus = memo_.hasFocus() || viewer_.hasFocus();
    // The editor's document would only hold memory; the viewer reads the lines themselves.
    memo_.clear();
    memo_.document()->setModified(false);
    memo_.hide();
    viewer_.SetLines(&lines_);
    viewer_.show();
    viewerShown_ = true;
    if (hadFocus) viewer_.setFocus();
}

void ReportArea::ShowInEditor() {
    const bool hadFocus = memo_.hasFocus() || viewer_.hasFocus();
    memo_.setPlainText(WidgetText(lines_));
    memo_.document()->setModified(false);
    viewer_.hide();
    viewer_.SetLines(nullptr);
    memo_.show();
    viewerShown_ = false;
    if (hadFocus) memo_.setFocus();
}

void ReportArea::PutCursorOnLine(std::size_t line) {
    if (viewerShown_) {
        if (line >= viewer_.LineCount()) return;
        viewer_.ShowLine(line);
        viewer_.setFocus();
        return;
    }
    PutEditorCursorOnLine(memo_, line);
}

}  // namespace kraneol
