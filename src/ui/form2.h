#pragma once

#include <QWidget>
#include <array>

#include "data/hour_lists.h"

class QListView;

namespace kraneol {

class HourListModel;

// The hour lists window: ListBox1 to ListBox24, ListBox(h + 1) showing hour list h. The window
// owns the hour lists; the variation correction fills them through Hours(). Closing the window
// only hides it.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    HourLists& Hours() { return hours_; }
    // ListBox1 .. ListBox24 by their number k (1 to 24).
    QListView* ListBox(int k) const { return listBoxes_[static_cast<std::size_t>(k - 1)]; }
    HourListModel& ListModel(int hour) const { return *models_[static_cast<std::size_t>(hour)]; }

    // Shows the lists as they stand (end of a command).
    void Refresh();

    static constexpr int kItemHeight = 13;

private:
    HourLists hours_;
    std::array<QListView*, HourLists::kHours> listBoxes_{};
    std::array<HourListModel*, HourLists::kHours> models_{};
};

}  // namespace kraneol
