#include "hour_list_model.h"

#include <climits>

namespace kraneol {
namespace {

int RowsOf(const HourLists& lists, int hour) {
    const std::size_t count = lists.Count(hour);
    return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

}  // namespace

HourListModel::HourListModel(const HourLists& lists, int hour, QObject* parent)
    : QAbstractListModel(parent), lists_(lists), hour_(hour), rows_(RowsOf(lists, hour)) {}

int HourListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant HourListModel::data(const QModelIndex& index, int role) const {
    // The list may have changed since the last reset (a command is running): rows that are gone
    // show nothing until the reset.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= lists_.Count(hour_)) {
        return {};
    }
    return QString::fromStdString(lists_.Get(hour_, static_cast<std::size_t>(index.row())));
}

Qt::ItemFlags HourListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void HourListModel::Reset() {
    beginResetModel();
    rows_ = RowsOf(lists_, hour_);
    endResetModel();
}

}  // namespace kraneol
