/*
 * Serves a table's records to a Qt view on demand and turns edits of a cell into edits of the
 * table's current record. The row count and the indicator's row are cached, so a change in the
 * table reaches the views only when Reset, Reconcile or RefreshCurrentRecord announces it. setData
 * goes through BeginEdit and MoveCursor, which make the edited row current before its field is
 * set. Errors while reading become empty cells and errors in setData become the Failed signal,
 * while direct callers of MoveCursor and BeginEdit get the exception itself.
 */
#include "crossings_model.h"

#include <QColor>
#include <QStringList>
#include <exception>

#include "checks/crossing_differences.h"
#include "data/text_language.h"

namespace kraneol {
namespace {

// Marks of the record indicator: the current record, browsing, being edited or appended.
QString IndicatorMark(TableState state) {
    switch (state) {
        case TableState::Edit:
            return QStringLiteral("I");
        case TableState::Insert:
            return QStringLiteral("*");
        default:
            return QString(QChar(0x25B8));
    }
}

}  // namespace

// The position in this list is the column number everywhere else: fields_ is filled in the same
// order, and kPlanshetColumn must stay the index of PLANSHET, here 1.
const std::vector<CrossingsModel::Column>& CrossingsModel::Columns() {
    static const std::vector<Column> columns = {
        {"NUMBER", QT_TR_NOOP("Номер"), 0, false},   {"PLANSHET", QT_TR_NOOP("Планшет"), 54, true},
        {"KG", QT_TR_NOOP("КГ"), 35, true},          {"GALS", QT_TR_NOOP("Галс"), 37, true},
        {"TIMEKG", QT_TR_NOOP("ВремяКГ"), 56, true}, {"TKG", QT_TR_NOOP("ОтсчетКГ"), 55, true},
        {"TIMEG", QT_TR_NOOP("ВремяГ"), 48, true},   {"TG", QT_TR_NOOP("ОтсчетГ"), 51, true},
        {"TKGTG", QT_TR_NOOP("КГ-Г"), 39, true},     {"TGTKG", QT_TR_NOOP("Г-КГ"), 37, true},
        {"SQUARE", QT_TR_NOOP("Квадрат"), 47, true}, {"ROOT", QT_TR_NOOP("Корень"), 45, true},
    };
    return columns;
}

const QStringList& CrossingsModel::PlanshetPickList() {
    static const QStringList list = {QStringLiteral("100-03-1"), QStringLiteral("100-03-2"),
                                     QStringLiteral("100-03-3")};
    return list;
}

CrossingsModel::CrossingsModel(Table& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), different_(&table.FieldByName("DIFFERENT")) {
    for (const Column& column : Columns()) fields_.push_back(&table_.FieldByName(column.field));
    rows_ = TableRows();
    indicatorRow_ = table_.Active() ? table_.RecNo() : -1;
}

// The live count, against the cached rows_. With 5 records and an append pending it gives 6, the
// new record being row 5.
int CrossingsModel::TableRows() const {
    if (!table_.Active()) return 0;
    return table_.RecordCount() + (table_.State() == TableState::Insert ? 1 : 0);
}

// Returns the cached count, because Qt expects rowCount to change only between the begin and end
// calls that Reset and Reconcile make.
int CrossingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int CrossingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Columns().size());
}

QVariant CrossingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) {
        return IsNumberColumn(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                              : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::BackgroundRole) {
        return Flagged(index.row()) ? QVariant(QColor(255, 214, 214)) : QVariant();
    }
    if (role == Qt::ToolTipRole) {
        return Flagged(index.row())
                   ? QVariant(QString::fromUtf8(Translated("Message", kBeyondToleranceMark)))
                   : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (index.row() >= TableRows()) return {};
    try {
        return QString::fromStdString(table_.TextAt(index.row(), FieldOf(index.column())));
    } catch (const std::exception&) {
        // A painted cell must not throw into the view; the table's failures reach the user
        // through the command or action that caused them.
        return {};
    }
}

// A row out of range or a failed read counts as not flagged, so the background and tool tip
// requests made while painting cannot throw.
bool CrossingsModel::Flagged(int row) const {
    if (row < 0 || row >= TableRows()) return false;
    try {
        return table_.TextAt(row, *different_) == kBeyondToleranceMark;
    } catch (const std::exception&) {
        return false;
    }
}

QVariant CrossingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < columnCount()) {
            // Translated at each request, since the static column list holds only the source
            // strings.
            return tr(Columns()[static_cast<std::size_t>(section)].title);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        // The mark follows the table's live record number; indicatorRow_ only remembers where it
        // was last announced. Other rows get an empty string, as the base class would number them.
        if (table_.Active() && section == table_.RecNo()) return IndicatorMark(table_.State());
        return QString();
    }
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags CrossingsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

// False is returned for an unchanged cell as well as for a failure; lastEditFailed_, cleared
// before the attempt, tells the two apart.
bool CrossingsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const int row = index.row();
    lastEditFailed_ = false;
    try {
        const std::string text = value.toString().toStdString();
        Field& field = FieldOf(index.column());
        const bool pendingHere = table_.State() != TableState::Browse && table_.RecNo() == row;
        // A cell left as it was does not make its record pending.
        if (!pendingHere && text == table_.TextAt(row, field)) return false;
        // The field is that of the table's current record, so the row must be current and in edit
        // mode before SetText, or the text would go to another record.
        BeginEdit(row);
        field.SetText(text);
        emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
        RefreshIndicator();
        return true;
    } catch (const std::exception& error) {
        lastEditFailed_ = true;
        // BeginEdit may have moved the cursor or entered edit mode before the failure, so the mark
        // is updated here too.
        RefreshIndicator();
        emit Failed(QString::fromStdString(error.what()));
        return false;
    }
}

void CrossingsModel::Reset() {
    beginResetModel();
    rows_ = TableRows();
    indicatorRow_ = table_.Active() ? table_.RecNo() : -1;
    endResetModel();
}

// Changes of the count are announced at the end, whichever record came or went: from 10 rows to 9,
// row 9 is removed, and the dataChanged over the remaining rows shows the shifted values. Unlike a
// reset, this does not make the views drop their selection and current cell.
void CrossingsModel::Reconcile() {
    const int rows = TableRows();
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (rows_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    }
    indicatorRow_ = table_.Active() ? table_.RecNo() : -1;
}

void CrossingsModel::RefreshCurrentRecord() {
    const int row = table_.Active() ? table_.RecNo() : -1;
    // A record that a running command added beyond rows_ has not been announced to the views yet
    // and has no valid index, so it is skipped.
    if (row >= 0 && row < rows_) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    RefreshIndicator();
}

void CrossingsModel::MoveCursor(int row) {
    if (!table_.Active() || row == table_.RecNo()) return;
    // Read before MoveTo, which ends the Insert state. If the new record is stored, 5 records plus
    // the new one become 6 records and Reconcile finds the same count; if it is dropped, the last
    // row is removed.
    const bool appending = table_.State() == TableState::Insert;
    table_.MoveTo(row);
    // A new record left without a field set is dropped: its row at the end goes.
    if (appending) Reconcile();
    RefreshIndicator();
}

void CrossingsModel::BeginEdit(int row) {
    MoveCursor(row);
    if (table_.State() == TableState::Browse) table_.Edit();
    RefreshIndicator();
}

// Emits even when the row has not changed, because the table's state, and with it the mark, may
// have changed on the spot.
void CrossingsModel::RefreshIndicator() {
    const int current = table_.Active() ? table_.RecNo() : -1;
    const int previous = indicatorRow_;
    indicatorRow_ = current;
    // Row by row: the mark may have jumped across a million rows in between.
    for (const int row : {previous, current}) {
        if (row >= 0 && row < rows_) emit headerDataChanged(Qt::Vertical, row, row);
    }
}

}  // namespace kraneol
