#pragma once

#include <QWidget>
#include <array>

#include "data/hour_lists.h"

class QListView;

namespace kraneol {

class HourListModel;

// The hour lists window: 24 list views, ListView(h + 1) showing hour list h of the session's
// hour lists, which the variation correction fills. Closing the window only hides it.
class HourListsWindow : public QWidget {
    Q_OBJECT
public:
    explicit HourListsWindow(const HourLists& hours, QWidget* parent = nullptr);
    ~HourListsWindow() override;

    // The list views by their number k (1 to 24).
    QListView* ListView(int k) const { return listViews_[static_cast<std::size_t>(k - 1)]; }

    // Shows the lists as they stand (end of a command).
    void Refresh();

    static constexpr int kItemHeight = 13;

private:
    std::array<QListView*, kHourCount> listViews_{};
    std::array<HourListModel*, kHourCount> models_{};
};

}  // namespace kraneol
