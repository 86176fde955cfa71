/*
 * Shows a table in a view whose current row and the table's cursor follow each other. A move in
 * the grid goes to the table through the model; a move made in the table comes back through
 * PutCurrentOnRecord, with syncing_ set so that it is not sent out again. openEditor_ holds the
 * editor reported by the delegate until it is closed or the grid is reset, and a text that does
 * not convert holds the user in its cell. Record commands from the keyboard leave as NavigatorKey
 * signals. Columns are fitted to sample texts first and then widened to the rows in view.
 */
#include "crossings_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <exception>

#include "crossings_delegate.h"
#include "crossings_model.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr int kFirstShownColumn = CrossingsModel::kPlanshetColumn;
constexpr int kIndicatorWidth = 14;

}  // namespace

int CrossingsGrid::RowHeight(const QFont& font) { return QFontMetrics(font).height() + 4; }

// Returns the title and, for the fields named below, the widest texts to expect. A field not named
// gets its title alone. `column` must be a valid index into Columns().
QStringList CrossingsGrid::ColumnSamples(int column, NumberFormat format) {
    const auto& spec = CrossingsModel::Columns()[static_cast<std::size_t>(column)];
    QStringList samples{CrossingsModel::tr(spec.title)};
    const std::string field = spec.field;
    const auto text = [format](double value) {
        return QString::fromStdString(GeneralText(value, format));
    };
    constexpr double kWidestReading = 999999.99;  // six digits before the point, two after
    constexpr double kWidestLine = 999999;
    constexpr double kWidestDifference = 99999.99;
    if (field == "PLANSHET") {
        samples << CrossingsModel::PlanshetPickList();
    } else if (field == "KG" || field == "GALS" || field == "NUMBER") {
        samples << text(kWidestLine);
    } else if (field == "TIMEKG" || field == "TIMEG") {
        samples << text(23);
    } else if (field == "TKG" || field == "TG" || field == "ROOT") {
        samples << text(kWidestReading);
    } else if (field == "TKGTG" || field == "TGTKG") {
        // Negative, so that the minus sign has room too.
        samples << text(-kWidestReading);
    } else if (field == "SQUARE") {
        // The square of a difference of 99999.99, the largest whose square the table's number
        // field (N 19.8) holds.
        samples << text(kWidestDifference * kWidestDifference);
    }
    return samples;
}

// The pixels left for text in a column. With a style margin of 2, margin is 3, and a column of 60
// leaves 60 - 1 - 6 = 53.
int CrossingsGrid::TextRoom(int columnWidth) const {
    // The grid line, and the item delegate's text margin on each side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return columnWidth - 1 - 2 * margin;
}

// The reverse of TextRoom: TextRoom(0) is minus the space lost to line and margins, so subtracting
// it adds that space. With a margin of 3 it is -7, and a text 40.2 wide needs 41 + 1 + 7 = 49.
int CrossingsGrid::WidthFor(const QFontMetricsF& metrics, const QString& text) const {
    // Fractional advances, as the text is laid out when painted: a text a fraction of a pixel
    // too wide is elided. One pixel to spare.
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 1 - TextRoom(0);
}

// Starts from the widths in Columns(), not from the current ones, so a column can also become
// narrower here. That is why WidenToRowsInView has to run after it, not before.
void CrossingsGrid::FitColumns() {
    const QFontMetricsF metrics(font());
    const auto& specs = CrossingsModel::Columns();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (!specs[i].shown) continue;
        const int section = static_cast<int>(i);
        int width = specs[i].width;
        for (const QString& sample : ColumnSamples(section, model_->table().Format()))
            width = std::max(width, WidthFor(metrics, sample));
        // The header draws with its own margins, so its size hint counts besides the title among
        // the samples.
        width = std::max(width, horizontalHeader()->sectionSizeHint(section));
        setColumnWidth(section, width);
    }
}

// Measures only the rows in the viewport, so the cost does not grow with the table. Columns never
// shrink here, which keeps them from jumping back and forth while scrolling.
void CrossingsGrid::WidenToRowsInView() {
    const int rows = model_->rowCount();
    if (rows == 0) return;
    // rowAt gives -1 where there is no row. At the top that becomes row 0; at the bottom it means
    // the rows end above the edge, and the last row is taken.
    const int first = std::max(0, rowAt(0));
    const int last =
        rowAt(viewport()->height() - 1) < 0 ? rows - 1 : rowAt(viewport()->height() - 1);
    const QFontMetricsF metrics(font());
    const auto& specs = CrossingsModel::Columns();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (!specs[i].shown) continue;
        const int section = static_cast<int>(i);
        int width = columnWidth(section);
        for (int row = first; row <= last; ++row)
            width =
                std::max(width, WidthFor(metrics, model_->index(row, section).data().toString()));
        // A new width can bring up the horizontal scroll bar and with it a resizeEvent that leads
        // back here. Setting only larger widths lets that come to an end.
        if (width > columnWidth(section)) setColumnWidth(section, width);
    }
}

void CrossingsGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitColumns();
        WidenToRowsInView();
    }
}

void CrossingsGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // A purely horizontal scroll brings no new rows into view.
    if (dy != 0) WidenToRowsInView();
}

void CrossingsGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    WidenToRowsInView();
}

// The delegate is built from *model_, so model_ must be initialized before it. Both are children
// of the grid and are deleted with it.
CrossingsGrid::CrossingsGrid(Table& table, QWidget* parent)
    : QTableView(parent),
      table_(table),
      model_(new CrossingsModel(table, this)),
      delegate_(new CrossingsDelegate(*model_, this)),
      column_(kFirstShownColumn) {
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(true);

    // Every row of one height, so that a table of a million records scrolls without measuring.
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The style's minimum could be larger than RowHeight and would then override it.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(RowHeight(font()));
    rows->setFixedWidth(kIndicatorWidth);
    rows->setSectionsClickable(false);
    rows->setHighlightSections(false);

    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto& specs = CrossingsModel::Columns();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const int section = static_cast<int>(i);
        if (specs[i].width > 0) columns->resizeSection(section, specs[i].width);
        setColumnHidden(section, !specs[i].shown);
    }
    FitColumns();

    // Queued, so that whatever a receiver does, such as opening a modal box, starts after the
    // failed edit has returned to the event loop.
    connect(model_, &CrossingsModel::Failed, this, &CrossingsGrid::Failed, Qt::QueuedConnection);
    connect(delegate_, &CrossingsDelegate::Failed, this, &CrossingsGrid::Failed,
            Qt::QueuedConnection);
    // A direct connection: openEditor_ is set before createEditor returns to the view.
    connect(delegate_, &CrossingsDelegate::EditorCreated, this,
            [this](QWidget* editor) { openEditor_ = editor; });
    // The record indicator and the navigator follow edits made in the cells.
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &CrossingsGrid::RecordChanged);
    connect(model_, &QAbstractItemModel::dataChanged, this, &CrossingsGrid::WidenToRowsInView);
    // The scroll to the record comes first, because it decides which rows are then measured.
    PutCurrentOnRecord();
    WidenToRowsInView();
}

// The editor is forgotten before the model is reset, so a change of the current cell during the
// reset finds nothing to commit. Its unsaved text is not stored here.
void CrossingsGrid::ResetToTable() {
    openEditor_ = nullptr;
    model_->Reset();
    PutCurrentOnRecord();
    WidenToRowsInView();
}

// Unlike ResetToTable, this keeps track of an open editor.
void CrossingsGrid::SyncToTable() {
    model_->Reconcile();
    PutCurrentOnRecord();
    WidenToRowsInView();
}

// Returns false only when the text was refused, and the editor then stays open; with no editor
// open there is nothing to do and it returns true. NoHint closes the editor without the step to
// the next cell that SubmitModelCache brings.
bool CrossingsGrid::CommitEditor() {
    if (QWidget* editor = openEditor_) {
        commitData(editor);
        if (model_->LastEditFailed()) return false;
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return true;
}

void CrossingsGrid::ShowTableRecord() {
    model_->RefreshCurrentRecord();
    PutCurrentOnRecord();
    // At the top of the grid, where a box over the middle of the window leaves it in sight.
    if (currentIndex().isValid()) scrollTo(currentIndex(), QAbstractItemView::PositionAtTop);
    WidenToRowsInView();
}

// Closes without a commit. The revert hint makes closeEditor forget a refused text first, which
// would otherwise keep the editor open.
void CrossingsGrid::RevertEditor() {
    if (QWidget* editor = openEditor_) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Record numbers serve directly as row numbers. With an inactive table, or a record outside the
// model's rows, the current cell is left alone. column_ keeps the user's column. syncing_ stops
// currentChanged from committing the editor itself and from moving the table to the record it is
// already on.
void CrossingsGrid::PutCurrentOnRecord() {
    const int row = table_.Active() ? table_.RecNo() : -1;
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex index = model_->index(row, column_);
    syncing_ = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
    scrollTo(index);
}

// Commits the open editor, lets the base react, then moves the table. A refused text returns
// before the last two steps, so the table's cursor and column_ still belong to the old cell when
// the queued call goes back to it.
void CrossingsGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (QWidget* editor = openEditor_; editor != nullptr && !syncing_ && previous.isValid()) {
        // A text that does not convert keeps its cell: the user corrects it or presses Esc.
        commitData(editor);
        if (model_->LastEditFailed()) {
            // Queued, because the selection model is still in the middle of its own change. The
            // persistent index follows the cell if rows shift before the call runs.
            QMetaObject::invokeMethod(
                this,
                [this, cell = QPersistentModelIndex(previous)] {
                    syncing_ = true;
                    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
                    syncing_ = false;
                    if (QWidget* open = openEditor_) open->setFocus();
                },
                Qt::QueuedConnection);
            return;
        }
    }
    // The base commits and closes an editor left open on the previous cell first.
    changingCurrent_ = true;
    // If the base closes an editor during this call, changingCurrent_ keeps closeEditor from
    // stepping on past the cell the user has just chosen.
    QTableView::currentChanged(current, previous);
    changingCurrent_ = false;
    if (!current.isValid()) return;
    // Stored for synchronized moves too, so that PutCurrentOnRecord can return to this column.
    column_ = current.column();
    if (syncing_) return;
    try {
        model_->MoveCursor(current.row());
    } catch (const std::exception& error) {
        ReportFailure(QString::fromStdString(error.what()));
        // The record stayed where it was: so does the grid, once this move has unwound.
        QMetaObject::invokeMethod(
            this, [this] { PutCurrentOnRecord(); }, Qt::QueuedConnection);
    }
    emit RecordChanged();
}

// False when there is no current cell, so Down does not append a record then.
bool CrossingsGrid::OnLastRow() const {
    return currentIndex().isValid() && currentIndex().row() == model_->rowCount() - 1;
}

// Goes right past hidden columns, then on to the first shown column of the next row: from the last
// shown cell of row 4 to row 5. On the last row it stays where it is. The new current cell reaches
// the table through currentChanged.
void CrossingsGrid::MoveToNextCell() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    int column = current.column() + 1;
    while (column < model_->columnCount() && isColumnHidden(column)) ++column;
    QModelIndex next = model_->index(current.row(), column);
    if (column >= model_->columnCount()) {
        if (current.row() + 1 >= model_->rowCount()) return;
        next = model_->index(current.row() + 1, kFirstShownColumn);
    }
    setCurrentIndex(next);
}

void CrossingsGrid::keyPressEvent(QKeyEvent* event) {
    const int pressed = event->key();
    // Keys on the numeric pad carry KeypadModifier; without it they count as plain keys.
    const Qt::KeyboardModifiers pressedWith = event->modifiers() & ~Qt::KeypadModifier;
    // While a cell is being edited, Enter belongs to the editor, and the step to the next cell
    // then comes from closeEditor.
    if ((pressed == Qt::Key_Return || pressed == Qt::Key_Enter) && pressedWith == Qt::NoModifier &&
        state() != EditingState) {
        MoveToNextCell();
        return;
    }
    // Down on the last row, from a cell being typed into too: the cell is stored and a record
    // appended, as a data grid does.
    if (pressed == Qt::Key_Down && pressedWith == Qt::NoModifier && OnLastRow() &&
        table_.Active()) {
        // A refused text ends the key press here, so no record is appended.
        if (!CommitEditor()) return;
        // A record still being inserted is not followed by another; the key goes on to the
        // handling below.
        if (table_.State() != TableState::Insert) {
            emit NavigatorKey(NavigatorButton::Insert);
            return;
        }
    }
    // During editing these keys are not taken as record commands.
    if (state() != EditingState && table_.Active()) {
        const TableState tableState = table_.State();
        const bool pending = tableState == TableState::Edit || tableState == TableState::Insert;
        const int key = event->key();
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
            emit NavigatorKey(NavigatorButton::Insert);
            return;
        }
        if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
            emit NavigatorKey(NavigatorButton::Delete);
            return;
        }
        // Without pending changes there is nothing to cancel, and Esc goes to the base.
        if (key == Qt::Key_Escape && modifiers == Qt::NoModifier && pending) {
            emit NavigatorKey(NavigatorButton::Cancel);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void CrossingsGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor == openEditor_) {
        // The editor's own commit (Enter, Tab, leaving it) came just before: a text that did
        // not convert stays in it.
        if (hint == QAbstractItemDelegate::RevertModelCache) model_->ForgetFailedEdit();
        // Leaving before the base call keeps the refused text on screen, and openEditor_ still
        // points to it for the next attempt.
        if (model_->LastEditFailed()) {
            editor->setFocus();
            return;
        }
        // Cleared before the base call: on Tab the base can move on and open an editor in the next
        // cell, which sets openEditor_ anew.
        openEditor_ = nullptr;
    }
    QTableView::closeEditor(editor, hint);
    // Enter stores the cell and moves on.
    if (hint == QAbstractItemDelegate::SubmitModelCache && !changingCurrent_) MoveToNextCell();
}

// The message is copied into the queued call, since the caller's string may be gone when it runs.
void CrossingsGrid::ReportFailure(const QString& message) {
    QMetaObject::invokeMethod(
        this, [this, message] { emit Failed(message); }, Qt::QueuedConnection);
}

}  // namespace kraneol
