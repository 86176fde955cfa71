#include "report_area.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

}  // namespace

ReportArea::ReportArea(QPlainTextEdit& memo, ReportLines& lines)
    : memo_(memo), lines_(lines), shownRevision_(lines.Revision()) {
    memo_.setPlainText(WidgetText(lines_));
    memo_.document()->setModified(false);
}

void ReportArea::TakeFromWidget() {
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
    memo_.setPlainText(WidgetText(lines_));
    memo_.document()->setModified(false);
    shownRevision_ = lines_.Revision();
}

void ReportArea::PutCursorOnLine(std::size_t line) {
    const QTextBlock block = memo_.document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    memo_.setTextCursor(cursor);
    memo_.ensureCursorVisible();
    memo_.setFocus();
}

}  // namespace kraneol
