#include "crossings_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <exception>

#include "crossings_delegate.h"
#include "crossings_model.h"

namespace kraneol {
namespace {

constexpr int kFirstShownColumn = CrossingsModel::kPlanshetColumn;
constexpr int kIndicatorWidth = 14;

}  // namespace

int CrossingsGrid::RowHeight(const QFont& font) { return QFontMetrics(font).height() + 4; }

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

    connect(model_, &CrossingsModel::Failed, this, &CrossingsGrid::Failed, Qt::QueuedConnection);
    connect(delegate_, &CrossingsDelegate::Failed, this, &CrossingsGrid::Failed,
            Qt::QueuedConnection);
    connect(delegate_, &CrossingsDelegate::EditorCreated, this,
            [this](QWidget* editor) { openEditor_ = editor; });
    // The record indicator and the navigator follow edits made in the cells.
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &CrossingsGrid::RecordChanged);
    PutCurrentOnRecord();
}

void CrossingsGrid::ResetToTable() {
    openEditor_ = nullptr;
    model_->Reset();
    PutCurrentOnRecord();
}

void CrossingsGrid::SyncToTable() {
    model_->Reconcile();
    PutCurrentOnRecord();
}

void CrossingsGrid::CommitEditor() {
    if (QWidget* editor = openEditor_) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CrossingsGrid::RevertEditor() {
    if (QWidget* editor = openEditor_) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void CrossingsGrid::PutCurrentOnRecord() {
    const int row = table_.Active() ? table_.RecNo() : -1;
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex index = model_->index(row, column_);
    syncing_ = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
    scrollTo(index);
}

void CrossingsGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The base commits and closes an editor left open on the previous cell first.
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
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

void CrossingsGrid::keyPressEvent(QKeyEvent* event) {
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
        if (key == Qt::Key_Escape && modifiers == Qt::NoModifier && pending) {
            emit NavigatorKey(NavigatorButton::Cancel);
            return;
        }
        if (key == Qt::Key_Down && modifiers == Qt::NoModifier &&
            tableState == TableState::Browse && currentIndex().isValid() &&
            currentIndex().row() == model_->rowCount() - 1) {
            emit NavigatorKey(NavigatorButton::Insert);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void CrossingsGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor == openEditor_) openEditor_ = nullptr;
    QTableView::closeEditor(editor, hint);
}

void CrossingsGrid::ReportFailure(const QString& message) {
    QMetaObject::invokeMethod(
        this, [this, message] { emit Failed(message); }, Qt::QueuedConnection);
}

}  // namespace kraneol
