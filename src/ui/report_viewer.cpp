#include "report_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace kraneol {
namespace {

// The same margin round the text as the editor's document has, so that switching does not move
// the text.
constexpr int kMargin = 4;

// Keys that change the text in an editor: they start editing and are replayed there.
bool IsEditKey(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut)) return true;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return true;
        default:
            break;
    }
    const Qt::KeyboardModifiers command = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.modifiers() & command) return false;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

void ReportViewer::SetLines(const ReportLines* lines) {
    lines_ = lines;
    current_ = 0;
    anchor_ = 0;
    contentWidth_ = 0;
    // The line with the most bytes is as a rule the widest: measuring it once gives the
    // horizontal extent before the user scrolls down to it; wider ones widen it when painted.
    if (lines_ != nullptr && lines_->Count() > 0) {
        std::size_t longest = 0;
        for (std::size_t i = 1; i < lines_->Count(); ++i) {
            if (lines_->Line(i).size() > lines_->Line(longest).size()) longest = i;
        }
        contentWidth_ = fontMetrics().horizontalAdvance(LineText(longest));
    }
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

std::size_t ReportViewer::LineCount() const { return lines_ == nullptr ? 0 : lines_->Count(); }

QString ReportViewer::LineText(std::size_t i) const {
    return QString::fromStdString(lines_->Get(i));
}

std::size_t ReportViewer::FirstVisibleLine() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

QString ReportViewer::SelectedText() const {
    const std::size_t count = LineCount();
    if (count == 0) return {};
    const std::size_t first = std::min(anchor_, current_);
    const std::size_t last = std::min(std::max(anchor_, current_), count - 1);
    QStringList selected;
    for (std::size_t i = first; i <= last; ++i) selected << LineText(i);
    return selected.join(QLatin1Char('\n'));
}

void ReportViewer::ShowLine(std::size_t line) {
    if (line >= LineCount()) return;
    MoveCurrent(line, false);
}

int ReportViewer::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int ReportViewer::VisibleLines() const {
    return std::max(1, (viewport()->height() - 2 * kMargin) / LineHeight());
}

void ReportViewer::UpdateScrollBars() {
    // Line counts beyond INT_MAX cannot be scrolled to; a report that long does not load anyway.
    const int count = static_cast<int>(std::min<std::size_t>(LineCount(), INT_MAX));
    const int visible = VisibleLines();
    verticalScrollBar()->setRange(0, std::max(0, count - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ + 2 * kMargin - width));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

void ReportViewer::WidenTo(int width) {
    if (width <= contentWidth_) return;
    contentWidth_ = width;
    UpdateScrollBars();
}

std::size_t ReportViewer::LineAt(int y) const {
    const int row = std::max(0, y - kMargin) / LineHeight();
    const std::size_t line = FirstVisibleLine() + static_cast<std::size_t>(row);
    const std::size_t count = LineCount();
    return count == 0 ? 0 : std::min(line, count - 1);
}

void ReportViewer::MoveCurrent(std::size_t line, bool extend) {
    const std::size_t count = LineCount();
    if (count == 0) return;
    current_ = std::min(line, count - 1);
    if (!extend) anchor_ = current_;
    const std::size_t first = FirstVisibleLine();
    const auto visible = static_cast<std::size_t>(VisibleLines());
    if (current_ < first) {
        verticalScrollBar()->setValue(static_cast<int>(current_));
    } else if (current_ >= first + visible) {
        verticalScrollBar()->setValue(static_cast<int>(current_ - visible + 1));
    }
    viewport()->update();
}

void ReportViewer::CopySelection() const {
    if (LineCount() > 0) QApplication::clipboard()->setText(SelectedText());
}

void ReportViewer::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    const std::size_t count = LineCount();
    if (count == 0) return;
    const int height = LineHeight();
    const int ascent = fontMetrics().ascent();
    const int left = kMargin - horizontalScrollBar()->value();
    const std::size_t first = std::min(FirstVisibleLine(), count - 1);
    const std::size_t last = std::min(count, first + static_cast<std::size_t>(VisibleLines()) + 1);
    const std::size_t selectedFirst = std::min(anchor_, current_);
    const std::size_t selectedLast = std::max(anchor_, current_);
    const QPalette& colours = palette();
    int widest = 0;
    for (std::size_t i = first; i < last; ++i) {
        const int top = kMargin + static_cast<int>(i - first) * height;
        const QString text = LineText(i);
        const int width = fontMetrics().horizontalAdvance(text);
        widest = std::max(widest, width);
        const bool selected = i >= selectedFirst && i <= selectedLast;
        if (selected) {
            painter.fillRect(QRect(0, top, viewport()->width(), height),
                             colours.brush(QPalette::Highlight));
            painter.setPen(colours.color(QPalette::HighlightedText));
        } else {
            painter.setPen(colours.color(QPalette::Text));
        }
        painter.drawText(left, top + ascent, text);
    }
    painter.end();
    WidenTo(widest);
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void ReportViewer::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        if (LineCount() == 0) return;
        anchor_ = 0;
        current_ = LineCount() - 1;
        viewport()->update();
        return;
    }
    if (IsEditKey(*event)) {
        emit EditRequested(current_, event);
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const auto page = static_cast<std::size_t>(VisibleLines());
    const std::size_t last = LineCount() == 0 ? 0 : LineCount() - 1;
    switch (event->key()) {
        case Qt::Key_Up:
            MoveCurrent(current_ == 0 ? 0 : current_ - 1, extend);
            return;
        case Qt::Key_Down:
            MoveCurrent(current_ + 1, extend);
            return;
        case Qt::Key_PageUp:
            MoveCurrent(current_ > page ? current_ - page : 0, extend);
            return;
        case Qt::Key_PageDown:
            MoveCurrent(current_ + page, extend);
            return;
        case Qt::Key_Home:
            if (control)
                MoveCurrent(0, extend);
            else
                horizontalScrollBar()->setValue(0);
            return;
        case Qt::Key_End:
            if (control)
                MoveCurrent(last, extend);
            else
                horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
            return;
        case Qt::Key_Left:
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return;
        case Qt::Key_Right:
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

void ReportViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        MoveCurrent(LineAt(event->position().toPoint().y()),
                    event->modifiers() & Qt::ShiftModifier);
    }
}

void ReportViewer::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        MoveCurrent(LineAt(event->position().toPoint().y()), true);
}

void ReportViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit EditRequested(LineAt(event->position().toPoint().y()), nullptr);
    }
}

void ReportViewer::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Копировать"));
    copy->setEnabled(LineCount() > 0);
    QAction* edit = menu.addAction(QStringLiteral("Редактировать"));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy) CopySelection();
    if (chosen == edit) emit EditRequested(current_, nullptr);
}

void ReportViewer::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Widths measured in the old font no longer hold.
        SetLines(lines_);
    }
}

}  // namespace kraneol
