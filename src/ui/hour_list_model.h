#pragma once

#include <QAbstractListModel>

#include "data/hour_lists.h"

namespace kraneol {

// A read-only view of one hour list of HourLists, item i of the list as row i; no copy. The row
// count is taken when the model is reset, which the window does once a command has ended.
class HourListModel : public QAbstractListModel {
    Q_OBJECT
public:
    HourListModel(const HourLists& lists, int hour, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows the list as it stands now.
    void Reset();

private:
    const HourLists& lists_;
    int hour_;
    int rows_;
};

}  // namespace kraneol
