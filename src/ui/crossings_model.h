#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "dbf/dbf.h"

namespace kraneol {

// The crossings table as the grid shows it: row r is record r of the table (and, while a record
// is being appended, the last row is that new record), read through Table::TextAt, never copied.
// Editing goes through the table's current record as a data grid does: typing into a cell puts
// its record into edit mode, a cell's text is set with Field::SetText, and leaving the row
// stores or drops the pending record.
//
// The row count is taken on Reset and Reconcile only; the table may change under the model
// while a command runs, and rows that are gone read as empty until then.
class CrossingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        const char* field;
        const char* title;
        int width;  // pixels; 0 for the grid's default width
        bool shown;
    };
    // The grid's columns, left to right.
    static const std::vector<Column>& Columns();
    // The field whose pick list the grid offers, and the list.
    static constexpr int kPlanshetColumn = 1;
    static const QStringList& PlanshetPickList();

    explicit CrossingsModel(Table& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sets the cell's field from its text; a failure is reported through Failed() and leaves
    // the cell as it was, and LastEditFailed() tells it until the next edit.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool LastEditFailed() const { return lastEditFailed_; }
    // The user gave up the text that failed (Esc).
    void ForgetFailedEdit() { lastEditFailed_ = false; }

    // Whether the record at `row` is flagged beyond the tolerance (its DIFFERENT); such rows are
    // tinted and carry the flag as their tool tip.
    bool Flagged(int row) const;

    Table& table() const { return table_; }
    Field& FieldOf(int column) const { return *fields_[static_cast<std::size_t>(column)]; }
    bool IsNumberColumn(int column) const { return FieldOf(column).Kind() == FieldKind::Number; }

    // The rows the table has now: its records, and the new record while appending.
    int TableRows() const;

    // After a command: the whole model anew, once.
    void Reset();
    // After an operation of the grid or the navigator: rows added or removed at the end and
    // every shown cell read again.
    void Reconcile();

    // The table's current record, as a command left it: its cells read again and the record
    // indicator on it.
    void RefreshCurrentRecord();

    // Makes the record at `row` current; a pending record on another row is stored if a field
    // was set and dropped otherwise. Raises kraneol::Error.
    void MoveCursor(int row);
    // The user started typing into a cell of `row`: that record becomes current and is put into
    // edit mode unless it is pending already. Raises kraneol::Error.
    void BeginEdit(int row);

signals:
    // A failure of an edit made in a cell, with the error's message.
    void Failed(const QString& message);

private:
    void RefreshIndicator();

    Table& table_;
    std::vector<Field*> fields_;
    Field* different_;
    bool lastEditFailed_ = false;
    int rows_ = 0;
    int indicatorRow_ = -1;
};

}  // namespace kraneol
