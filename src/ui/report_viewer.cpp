/*
 * Shows a long report and edits it in place, reading the lines it paints straight from ReportLines
 * instead of building a text document. Caret and anchor bound the selection; both count columns in
 * QString characters, while ReportLines counts bytes of UTF-8, so places are converted by ToBytes
 * and FromBytes on the way in and out. Typing, pasting, cutting and deleting all end in
 * ReplaceSelection, which changes the lines and records the change for Undo and Redo. All of them
 * finish in ShowEdit, which moves the caret, repaints and emits Edited. The vertical scroll bar
 * counts lines, the horizontal one pixels.
 */
#include "report_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace kraneol {
namespace {

// The same margin round the text as the small reports' editor has, so that switching between
// them does not move the text.
constexpr int kMargin = 4;

// A text in the lines' own form: UTF-8, every break a line feed.
std::string LinesText(QString text) {
    // Pairs go first: if the lone carriage return were replaced before them, "a\r\nb" would become
    // two breaks instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.toStdString();
}

bool IsWordCharacter(QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); }

// The editor's own menu texts, in the language of Qt's loaded translation.
QString EditorMenuText(const char* text) {
    // The context and the texts, ampersands included, must match Qt's own source strings exactly;
    // a text that is not found comes back in English.
    return QCoreApplication::translate("QWidgetTextControl", text);
}

}  // namespace

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends no input method events, and composed characters would not
    // arrive.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Bars that are always there keep the viewport's size steady when the content grows wider in
    // the middle of painting.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

// Keeps a pointer, not a copy: the lines must stay alive until another call replaces them. Null
// shows an empty area. Caret, kept x and undo history all refer to the former lines and are
// dropped with them.
void ReportViewer::SetLines(ReportLines* lines) {
    lines_ = lines;
    caret_ = anchor_ = Position{};
    verticalX_ = -1;
    history_.Clear();
    contentWidth_ = 0;
    // The line with the most bytes is as a rule the widest: measuring it once gives the
    // horizontal extent before the user scrolls down to it; wider ones widen it when painted.
    if (lines_ != nullptr && lines_->Count() > 0) {
        // Compares byte counts, which need no decoding, over the whole report and measures just
        // the one line found, since measuring text is the slow part.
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

// A line past the end reads as empty. This lets an area without lines be handled as the one empty
// line that EditLineCount promises.
QString ReportViewer::LineText(std::size_t i) const {
    if (i >= LineCount()) return {};
    const std::string_view line = lines_->Line(i);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

std::size_t ReportViewer::FirstVisibleLine() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

// An empty area is edited as one empty line.
std::size_t ReportViewer::EditLineCount() const { return std::max<std::size_t>(LineCount(), 1); }

// The bytes of the text left of the caret give the byte column. In "жx" column 1 becomes byte 2,
// because the Cyrillic letter takes two bytes.
TextPlace ReportViewer::ToBytes(Position place) const {
    const QString text = LineText(place.line);
    return {place.line, static_cast<std::size_t>(text.left(place.column).toUtf8().size())};
}

ReportViewer::Position ReportViewer::FromBytes(TextPlace place) const {
    if (place.line >= LineCount()) return {place.line, 0};
    const std::string_view head = lines_->Line(place.line).substr(0, place.column);
    return {place.line,
            static_cast<int>(
                QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())).size())};
}

// Lets callers pass INT_MAX as "end of the line". The line is settled first, because the limit of
// the column depends on it.
ReportViewer::Position ReportViewer::Clamped(Position place) const {
    place.line = std::min(place.line, EditLineCount() - 1);
    place.column = std::clamp(place.column, 0, static_cast<int>(LineText(place.line).size()));
    return place;
}

QString ReportViewer::SelectedText() const {
    if (lines_ == nullptr) return {};
    const std::string text =
        lines_->TextBetween(ToBytes(SelectionStart()), ToBytes(SelectionEnd()));
    return QString::fromStdString(text);
}

void ReportViewer::ShowLine(std::size_t line) {
    if (line >= LineCount()) return;
    // The first call sets the anchor at the line's start, the second stretches the selection to
    // its end, without its break. The caret ends up at the end of the line.
    MoveCaret({line, 0}, false);
    MoveCaret({line, static_cast<int>(LineText(line).size())}, true);
}

// Never 0, since PositionAt and VisibleLines divide by it.
int ReportViewer::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int ReportViewer::VisibleLines() const {
    // Whole lines only: a viewport 215 high with lines of 20 gives (215 - 8) / 20 = 10. At least
    // 1, so that paging moves even in a tiny window.
    return std::max(1, (viewport()->height() - 2 * kMargin) / LineHeight());
}

// The x in the viewport of the left edge of column `column` of line `line`.
int ReportViewer::TextX(std::size_t line, int column) const {
    return kMargin - horizontalScrollBar()->value() +
           fontMetrics().horizontalAdvance(LineText(line).left(column));
}

void ReportViewer::UpdateScrollBars() {
    // Line counts beyond INT_MAX cannot be scrolled to; a report that long does not load anyway.
    const int count = static_cast<int>(std::min<std::size_t>(LineCount(), INT_MAX));
    const int visible = VisibleLines();
    // The last value puts the last line at the bottom: 100 lines with 30 visible scroll from 0 to
    // 70.
    verticalScrollBar()->setRange(0, std::max(0, count - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    // The margin counts on both sides: a content of 900 in a viewport of 600 scrolls by up to 900
    // + 8 - 600 = 308.
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ + 2 * kMargin - width));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

// The width only grows here, so the bar does not jump while the user scrolls past shorter lines;
// SetLines and a change of font start it again from 0.
void ReportViewer::WidenTo(int width) {
    if (width <= contentWidth_) return;
    contentWidth_ = width;
    UpdateScrollBars();
}

ReportViewer::Position ReportViewer::PositionAt(QPoint point) const {
    const int row = std::max(0, point.y() - kMargin) / LineHeight();
    const std::size_t line =
        std::min(FirstVisibleLine() + static_cast<std::size_t>(row), EditLineCount() - 1);
    return {line, ColumnAt(line, point.x() - kMargin + horizontalScrollBar()->value())};
}

// The column of line `line` whose left edge lies nearest to `x`, counted from the text's left.
int ReportViewer::ColumnAt(std::size_t line, int x) const {
    const QString text = LineText(line);
    int column = 0;
    int bestDistance = INT_MAX;
    // Measures the text up to each column as a whole, as it is drawn, since widths of single
    // characters need not add up. With edges at 0, 8 and 16, an x of 11 is 3 from the second edge
    // and 5 from the third, so column 1 is taken; on a tie the left one stays.
    for (int c = 0; c <= text.size(); ++c) {
        const int distance = std::abs(fontMetrics().horizontalAdvance(text.left(c)) - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            column = c;
        }
    }
    return column;
}

// With `extend` the anchor stays and the selection reaches from it to the caret; without, both
// meet and nothing is selected. The x kept for vertical moves is left alone, so callers that move
// sideways reset verticalX_ themselves.
void ReportViewer::MoveCaret(Position place, bool extend) {
    caret_ = Clamped(place);
    if (!extend) anchor_ = caret_;
    EnsureCaretVisible();
    viewport()->update();
}

void ReportViewer::EnsureCaretVisible() {
    const std::size_t first = FirstVisibleLine();
    const auto visible = static_cast<std::size_t>(VisibleLines());
    if (caret_.line < first) {
        verticalScrollBar()->setValue(static_cast<int>(caret_.line));
    } else if (caret_.line >= first + visible) {
        verticalScrollBar()->setValue(static_cast<int>(caret_.line - visible + 1));
    }
    const int x = fontMetrics().horizontalAdvance(LineText(caret_.line).left(caret_.column));
    // Must come before the scrolling below: a scroll bar cuts a value to its range, so the range
    // has to reach the caret first. The extra pixel is the caret's own width.
    WidenTo(x + 1);
    const int scroll = horizontalScrollBar()->value();
    const int width = std::max(1, viewport()->width() - 2 * kMargin);
    if (x < scroll) {
        horizontalScrollBar()->setValue(x);
    } else if (x >= scroll + width) {
        // An x of 700 in a width of 600 scrolls to 101, which leaves the caret on the last pixel,
        // 599.
        horizontalScrollBar()->setValue(x - width + 1);
    }
}

void ReportViewer::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    const std::size_t count = EditLineCount();
    const int height = LineHeight();
    const std::size_t first = std::min(FirstVisibleLine(), count - 1);
    // One line more than fits whole, for the one cut off at the bottom edge.
    const std::size_t last = std::min(count, first + static_cast<std::size_t>(VisibleLines()) + 1);
    int widest = 0;
    for (std::size_t i = first; i < last; ++i) {
        const int top = kMargin + static_cast<int>(i - first) * height;
        PaintLine(painter, i, top);
        widest = std::max(widest, fontMetrics().horizontalAdvance(LineText(i)));
    }
    if (hasFocus() && caret_.line >= first && caret_.line < last) {
        const int x = TextX(caret_.line, caret_.column);
        const int top = kMargin + static_cast<int>(caret_.line - first) * height;
        painter.fillRect(QRect(x, top, 1, height), palette().color(QPalette::Text));
    }
    painter.end();
    // Widening resets the scroll bars, so it waits until the painter is closed. It does nothing
    // once the widest line seen is known.
    WidenTo(widest);
}

// Line `line` at `top`, its selected part highlighted; a selection that goes on past the line's
// end shows its break as a space's width.
void ReportViewer::PaintLine(QPainter& painter, std::size_t line, int top) {
    const QPalette& colours = palette();
    const QString text = LineText(line);
    const int left = TextX(line, 0);
    const int baseline = top + fontMetrics().ascent();
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(left, baseline, text);
    const Position start = SelectionStart();
    const Position end = SelectionEnd();
    // Start and end are in text order, so lines outside them have nothing to highlight.
    if (!HasSelection() || line < start.line || line > end.line) return;
    const int from = line == start.line ? TextX(line, start.column) : left;
    int to =
        line == end.line ? TextX(line, end.column) : TextX(line, static_cast<int>(text.size()));
    if (line != end.line) to += fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const QRect selected(from, top, to - from, LineHeight());
    painter.fillRect(selected, colours.brush(QPalette::Highlight));
    painter.save();
    // The whole line is drawn a second time from the same left edge and clipped to the selection.
    // Drawing just the selected piece could shift its characters against the text beneath.
    painter.setClipRect(selected);
    painter.setPen(colours.color(QPalette::HighlightedText));
    painter.drawText(left, baseline, text);
    painter.restore();
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void ReportViewer::keyPressEvent(QKeyEvent* event) {
    // The order matters: HandleEditKey takes Delete whatever the modifiers, so a Shift+Delete that
    // the platform binds to Cut has to be recognised before it gets there.
    if (HandleCommandKey(*event) || HandleMoveKey(*event) || HandleEditKey(*event)) return;
    QAbstractScrollArea::keyPressEvent(event);
}

bool ReportViewer::HandleCommandKey(QKeyEvent& event) {
    if (event.matches(QKeySequence::Copy)) {
        CopySelection();
    } else if (event.matches(QKeySequence::Cut)) {
        CutSelection();
    } else if (event.matches(QKeySequence::Paste)) {
        Paste();
    } else if (event.matches(QKeySequence::Undo)) {
        Undo();
    } else if (event.matches(QKeySequence::Redo)) {
        Redo();
    } else if (event.matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else {
        return false;
    }
    return true;
}

bool ReportViewer::HandleMoveKey(QKeyEvent& event) {
    // The row number is cast to Move below, so the rows must keep the order of its values. The
    // first key of a row moves the caret, the second does the same and extends the selection.
    static const std::pair<QKeySequence::StandardKey, QKeySequence::StandardKey> kKeys[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        if (!event.matches(kKeys[i].first) && !event.matches(kKeys[i].second)) continue;
        const auto move = static_cast<Move>(i);
        const bool extend = event.matches(kKeys[i].second);
        // Relies on the line and page moves standing side by side in Move. Other moves forget the
        // kept x, so the next Up or Down starts from the new column.
        const bool vertical = move >= Move::PreviousLine && move <= Move::NextPage;
        if (!vertical) verticalX_ = -1;
        MoveCaret(Target(move, extend), extend);
        return true;
    }
    return false;
}

// Where `move` takes the caret; `extend` when it extends the selection.
ReportViewer::Position ReportViewer::Target(Move move, bool extend) {
    const std::size_t line = caret_.line;
    const int length = static_cast<int>(LineText(line).size());
    switch (move) {
        case Move::PreviousChar:
            // A plain Left with a selection only drops it and goes to its start, without a step of
            // its own; Right goes to its end likewise.
            if (HasSelection() && !extend) return SelectionStart();
            if (caret_.column > 0) return {line, caret_.column - 1};
            // INT_MAX stands for the end of the line above; MoveCaret clamps it.
            return line > 0 ? Position{line - 1, INT_MAX} : caret_;
        case Move::NextChar:
            if (HasSelection() && !extend) return SelectionEnd();
            if (caret_.column < length) return {line, caret_.column + 1};
            return line + 1 < EditLineCount() ? Position{line + 1, 0} : caret_;
        case Move::PreviousWord:
        case Move::NextWord:
            return WordStep(caret_, move == Move::NextWord);
        case Move::StartOfLine:
            return {line, 0};
        case Move::EndOfLine:
            return {line, length};
        case Move::StartOfDocument:
            return {};
        case Move::EndOfDocument:
            return {EditLineCount() - 1, INT_MAX};
        default:
            break;
    }
    // Up and Down keep the caret's x through shorter lines, as an editor does.
    if (verticalX_ < 0)
        verticalX_ = fontMetrics().horizontalAdvance(LineText(line).left(caret_.column));
    const std::size_t step = move == Move::PreviousPage || move == Move::NextPage
                                 ? static_cast<std::size_t>(VisibleLines())
                                 : 1;
    const bool up = move == Move::PreviousLine || move == Move::PreviousPage;
    const std::size_t to =
        up ? (line > step ? line - step : 0) : std::min(line + step, EditLineCount() - 1);
    return {to, ColumnAt(to, verticalX_)};
}

// The start of the next word (forward) or of this or the previous one (backward); a line's end
// and start count as a stop.
ReportViewer::Position ReportViewer::WordStep(Position place, bool forward) const {
    const QString text = LineText(place.line);
    int c = place.column;
    if (forward) {
        // Crossing the break is a step of its own: from a line's end the caret goes to the next
        // line's start, not on to its first word. The end of the text stays where it is.
        if (c >= text.size())
            return place.line + 1 < EditLineCount() ? Position{place.line + 1, 0} : place;
        while (c < text.size() && IsWordCharacter(text.at(c))) ++c;
        while (c < text.size() && !IsWordCharacter(text.at(c))) ++c;
        // In "foo, bar" a step from column 0 passes "foo" and then ", " and stops at 5; the
        // backward step from 5 passes them in the other order and stops at 0.
        return {place.line, c};
    }
    if (c == 0)
        return place.line > 0
                   ? Position{place.line - 1, static_cast<int>(LineText(place.line - 1).size())}
                   : place;
    while (c > 0 && !IsWordCharacter(text.at(c - 1))) --c;
    while (c > 0 && IsWordCharacter(text.at(c - 1))) --c;
    return {place.line, c};
}

bool ReportViewer::HandleEditKey(QKeyEvent& event) {
    // A key with Ctrl, Alt or Meta is a shortcut rather than text, and control characters do not
    // print; both are left to the base class.
    const bool typed =
        !event.text().isEmpty() && event.text().at(0).isPrint() &&
        !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ReplaceSelection(QStringLiteral("\n"), false);
            return true;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            if (!HasSelection()) {
                const int length = static_cast<int>(LineText(caret_.line).size());
                const bool back = event.key() == Qt::Key_Backspace;
                Position other = caret_;
                if (back && caret_.column > 0)
                    --other.column;
                else if (back && caret_.line > 0)
                    other = {caret_.line - 1, INT_MAX};
                else if (!back && caret_.column < length)
                    ++other.column;
                else if (!back && caret_.line + 1 < EditLineCount())
                    other = {caret_.line + 1, 0};
                // At the very start or end of the text `other` is still the caret; the selection
                // stays empty and nothing is changed.
                anchor_ = Clamped(other);
            }
            ReplaceSelection(QString(), false);
            return true;
        default:
            break;
    }
    if (!typed) return false;
    ReplaceSelection(event.text(), true);
    return true;
}

void ReportViewer::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text goes into the lines; an event that just updates the composition changes
    // nothing.
    if (!event->commitString().isEmpty()) ReplaceSelection(event->commitString(), true);
    event->accept();
}

void ReportViewer::InsertText(const QString& text) { ReplaceSelection(text, false); }

void ReportViewer::ReplaceSelection(const QString& text, bool typed) {
    if (lines_ == nullptr) return;
    ReportEditHistory::Change change;
    // Both places and the removed text are taken before Replace, as they describe the lines as
    // they were. Undo needs the removed text to put it back.
    change.from = ToBytes(SelectionStart());
    const TextPlace to = ToBytes(SelectionEnd());
    change.removed = lines_->TextBetween(change.from, to);
    change.inserted = LinesText(text);
    // Text that overwrites a selection does not count as typed, even when it came from a key.
    change.typed = typed && change.removed.empty();
    // A change of nothing would leave an empty step in the history and report an edit that did not
    // happen.
    if (change.removed.empty() && change.inserted.empty()) return;
    const TextPlace end = lines_->Replace(change.from, to, change.inserted);
    // The change is moved away here, so Replace has to have used its text before.
    history_.Record(std::move(change));
    verticalX_ = -1;
    ShowEdit(end);
}

void ReportViewer::ShowEdit(TextPlace end) {
    caret_ = anchor_ = FromBytes(end);
    // The range must fit the new number of lines before the caret is scrolled to, or a caret at
    // the end of a long paste would stay below the view.
    UpdateScrollBars();
    EnsureCaretVisible();
    viewport()->update();
    // Comes last, so that a listener finds caret and view already in line with the text.
    emit Edited();
}

void ReportViewer::Undo() {
    if (lines_ == nullptr) return;
    // No place comes back when there is nothing to undo; then nothing is repainted or reported.
    if (const auto end = history_.Undo(*lines_)) ShowEdit(*end);
}

void ReportViewer::Redo() {
    if (lines_ == nullptr) return;
    if (const auto end = history_.Redo(*lines_)) ShowEdit(*end);
}

void ReportViewer::CopySelection() const {
    // An empty selection leaves the clipboard as it is.
    if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

void ReportViewer::CutSelection() {
    if (!HasSelection()) return;
    CopySelection();
    ReplaceSelection(QString(), false);
}

void ReportViewer::Paste() {
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty()) ReplaceSelection(text, false);
}

void ReportViewer::SelectAll() {
    anchor_ = Position{};
    // Set directly rather than through MoveCaret, so the view does not jump to the end of the
    // report.
    caret_ = Clamped({EditLineCount() - 1, INT_MAX});
    viewport()->update();
}

void ReportViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    verticalX_ = -1;
    // Shift keeps the anchor, so the selection reaches from its old start to the click.
    MoveCaret(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void ReportViewer::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) MoveCaret(PositionAt(event->position().toPoint()), true);
}

// Selects the word under the pointer.
void ReportViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Position place = PositionAt(event->position().toPoint());
    const QString text = LineText(place.line);
    int start = place.column;
    // Both ends begin at the clicked column and spread while word characters follow. In "foo bar"
    // a click at column 5 selects 4 to 7; between two blanks the selection stays empty.
    int end = place.column;
    while (start > 0 && IsWordCharacter(text.at(start - 1))) --start;
    while (end < text.size() && IsWordCharacter(text.at(end))) ++end;
    MoveCaret({place.line, start}, false);
    MoveCaret({place.line, end}, true);
}

void ReportViewer::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool selected = HasSelection();
    // The entries are enabled by the state at the moment the menu opens; it runs modally, so they
    // need no updating.
    menu.addAction(EditorMenuText("&Undo"), this, &ReportViewer::Undo)
        ->setEnabled(history_.CanUndo());
    menu.addAction(EditorMenuText("&Redo"), this, &ReportViewer::Redo)
        ->setEnabled(history_.CanRedo());
    menu.addSeparator();
    menu.addAction(EditorMenuText("Cu&t"), this, &ReportViewer::CutSelection)->setEnabled(selected);
    menu.addAction(EditorMenuText("&Copy"), this, &ReportViewer::CopySelection)
        ->setEnabled(selected);
    menu.addAction(EditorMenuText("&Paste"), this, &ReportViewer::Paste)
        ->setEnabled(!QApplication::clipboard()->text().isEmpty());
    menu.addAction(EditorMenuText("Delete"), this, [this] { ReplaceSelection(QString(), false); })
        ->setEnabled(selected);
    menu.addSeparator();
    menu.addAction(EditorMenuText("Select All"), this, &ReportViewer::SelectAll)
        ->setEnabled(LineCount() > 0);
    menu.exec(event->globalPos());
}

void ReportViewer::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is painted only while the viewer has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void ReportViewer::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ReportViewer::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Widths measured in the old font no longer hold.
        contentWidth_ = 0;
        // The width grows again as lines are painted in the new font. The vertical range changes
        // too, since the line height decides how many lines fit.
        UpdateScrollBars();
        viewport()->update();
    }
}

}  // namespace kraneol
