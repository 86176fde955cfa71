#pragma once

#include <QStyledItemDelegate>

namespace kraneol {

class CrossingsModel;

// The cell editors of the crossings grid: an editable drop-down with the pick list for
// PLANSHET, a line edit that takes only number keys for the number fields. The first change
// the user makes in an editor puts the record into edit mode, as a data grid does.
class CrossingsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CrossingsDelegate(CrossingsModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    // The map sheet's drop-down is wide enough for a sheet of 25 characters, over the cells to
    // its right when its column is narrower.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    // An editor that loses the focus to a modal box (the error box of its own text) is neither
    // stored nor closed: the focus comes back to it.
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    // Putting the record into edit mode failed.
    void Failed(const QString& message) const;
    // An editor was opened on a cell.
    void EditorCreated(QWidget* editor) const;

private:
    void BeginEdit(int row) const;

    CrossingsModel& model_;
};

}  // namespace kraneol
