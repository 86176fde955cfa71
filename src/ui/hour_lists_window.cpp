#include "hour_lists_window.h"

#include <QListView>
#include <QStyledItemDelegate>

#include "hour_list_model.h"
#include "window_font.h"
#include "window_placement.h"

namespace kraneol {
namespace {

// Items of a fixed height, as the list boxes of the window have.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

// Geometry of list view k (1 to 24): hours 0 to 11 in the upper row, 12 to 23 in the lower row
// standing 4 pixels further right.
QRect ListViewGeometry(int k) {
    if (k == 1) return {0, 4, 57, 81};
    if (k <= 12) return {60 + 64 * (k - 2), 4, 61, 81};
    if (k == 13) return {4, 92, 57, 81};
    return {64 + 64 * (k - 14), 92, 61, 81};
}

}  // namespace

HourListsWindow::HourListsWindow(const HourLists& hours, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("hourListsWindow"));
    setWindowTitle(tr("Form2"));
    setFont(WindowFont());
    // The main window's closing ends the program whatever this window shows.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* delegate = new FixedHeightDelegate(kItemHeight, this);
    for (int hour = 0; hour < kHourCount; ++hour) {
        const int k = hour + 1;
        auto* view = new QListView(this);
        view->setObjectName(QStringLiteral("hourList%1").arg(k));
        view->setGeometry(ListViewGeometry(k));
        auto* model = new HourListModel(hours, hour, view);
        view->setModel(model);
        view->setItemDelegate(delegate);
        view->setUniformItemSizes(true);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFocusPolicy(Qt::StrongFocus);
        listViews_[static_cast<std::size_t>(hour)] = view;
        models_[static_cast<std::size_t>(hour)] = model;
    }
    for (std::size_t i = 1; i < listViews_.size(); ++i) {
        QWidget::setTabOrder(listViews_[i - 1], listViews_[i]);
    }
    PlaceWindow(*this, QSize(775, 212), QPoint(215, 131));
}

HourListsWindow::~HourListsWindow() = default;

void HourListsWindow::Refresh() {
    for (HourListModel* model : models_) model->Reset();
}

}  // namespace kraneol
