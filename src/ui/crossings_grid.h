#pragma once

#include <QFontMetricsF>
#include <QPointer>
#include <QTableView>

#include "dbf/dbf.h"
#include "record_navigator.h"

namespace kraneol {

class CrossingsModel;
class CrossingsDelegate;

// The data grid over the crossings table: titles, a record indicator, editing in place,
// resizable columns. The grid's current row is the table's current record: moving in the grid
// moves the table (storing or dropping a pending record, as leaving a row does), and Sync puts
// the grid on the table's record after the table moved elsewhere.
class CrossingsGrid : public QTableView {
    Q_OBJECT
public:
    explicit CrossingsGrid(Table& table, QWidget* parent = nullptr);

    CrossingsModel& Model() const { return *model_; }

    // After a command: the model reset once, the current row on the table's current record.
    void ResetToTable();
    // After an operation of the navigator: rows reconciled, the current row on the record.
    void SyncToTable();
    // Writes the text of an open cell editor into its field and closes the editor. A text that
    // does not convert is told (Failed) and stays in its open editor: false then.
    bool CommitEditor();
    // Closes an open cell editor, dropping what was typed into it.
    void RevertEditor();

    // During a command: the table's current record in sight, current, with its values as the
    // command has set them so far.
    void ShowTableRecord();

    static int RowHeight(const QFont& font);
    // The samples of what a column must show whole: its title and the widest value of a survey
    // (readings of six digits before the point and two after it, line numbers of six digits).
    static QStringList ColumnSamples(int column, NumberFormat format);
    // The pixels a cell of a column this wide has for its text.
    int TextRoom(int columnWidth) const;

signals:
    // A failure inside the grid (a cell's text, a move), with the error's message.
    void Failed(const QString& message);
    // The table's record or state changed through the grid.
    void RecordChanged();
    // A key that stands for a navigator button: Insert, Ctrl+Delete, Esc on a pending record,
    // Down on the last row.
    void NavigatorKey(NavigatorButton button);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PutCurrentOnRecord();
    // Each shown column at the width the layout gives it or the width its samples need at the
    // grid's font, whichever is larger.
    void FitColumns();
    // Widens each shown column whose values in the rows in sight need more than it has (a
    // reading of line data carries eight decimals); never narrows one. Only the rows in sight
    // are measured, so it costs the same at any size of the table.
    void WidenToRowsInView();
    // The column width that shows `text` whole at the grid's font.
    int WidthFor(const QFontMetricsF& metrics, const QString& text) const;
    // Enter: the cell is stored, the next cell becomes current (the next row's first after the
    // last column).
    void MoveToNextCell();
    bool OnLastRow() const;
    void ReportFailure(const QString& message);

    Table& table_;
    CrossingsModel* model_;
    CrossingsDelegate* delegate_;
    QPointer<QWidget> openEditor_;
    int column_;  // the column the current cell stays in when the grid follows the table
    bool syncing_ = false;
    bool changingCurrent_ = false;
};

}  // namespace kraneol
