/*
 * Checks the window of 24 list views over a shared HourLists: its fixed layout, its tab order and
 * the way items added to the lists reach the views. The views do not follow the lists by
 * themselves: after Add or Clear, the row counts change only once Refresh() is called on the
 * window, or Reset() on a single model. The two sides count differently, so list 3 of HourLists is
 * seen through ListView(4).
 */
#include "hour_lists_window.h"

#include <gtest/gtest.h>

#include <QListView>

#include "hour_list_model.h"
#include "qt_printers.h"

namespace kraneol::test {
namespace {

TEST(HourListsWindowTest, ListViewsStandInTwoRowsOfTwelve) {
    HourLists hours;
    HourListsWindow window(hours);
    EXPECT_EQ(window.windowTitle(), QString("Form2"));
    EXPECT_EQ(window.font().pointSize(), 8);
    for (int k = 1; k <= 24; ++k) {
        SCOPED_TRACE(k);
        QListView* box = window.ListView(k);
        EXPECT_EQ(box->objectName(), QString("hourList%1").arg(k));
        const QRect g = box->geometry();
        if (k == 1) {
            EXPECT_EQ(g, QRect(0, 4, 57, 81));
        } else if (k <= 12) {
            // Views are 61 wide on a step of 64, which leaves 3 pixels between neighbours: view 2
            // starts at 60 and view 12 at 60 + 64 * 10 = 700.
            EXPECT_EQ(g, QRect(60 + 64 * (k - 2), 4, 61, 81));
        } else if (k == 13) {
            EXPECT_EQ(g, QRect(4, 92, 57, 81));
        } else {
            // The lower row is shifted right by 4 pixels against the upper one, so view 14 starts
            // at 64 and view 24 at 704.
            EXPECT_EQ(g, QRect(64 + 64 * (k - 14), 92, 61, 81));
        }
        EXPECT_TRUE(box->uniformItemSizes());
        EXPECT_EQ(box->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(box->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // Before any run every list is empty.
        EXPECT_EQ(box->model()->rowCount(), 0);
    }
}

TEST(HourListsWindowTest, TabOrderFollowsTheNumbering) {
    HourLists hours;
    HourListsWindow window(hours);
    std::vector<QWidget*> chain;
    QWidget* w = window.ListView(1);
    // The focus chain is a ring, so the walk ends when it is back at view 1; the test stands at
    // the bottom because the start is that same view.
    do {
        // The chain also passes through the window itself and the inner widgets of the views,
        // which are left out here.
        if (qobject_cast<QListView*>(w) && w->parentWidget() == &window) chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != window.ListView(1));
    ASSERT_EQ(chain.size(), 24u);
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ(chain[static_cast<std::size_t>(k - 1)], window.ListView(k));
}

TEST(HourListsWindowTest, ListsShowTheirItemsInOrderAfterARefresh) {
    HourLists hours;
    HourListsWindow window(hours);
    hours.Add(3, "4");
    hours.Add(3, "-1.5");
    hours.Add(23, "-");
    // Nothing shows until the command has ended.
    EXPECT_EQ(window.ListView(4)->model()->rowCount(), 0);
    window.Refresh();
    QAbstractItemModel* list3 = window.ListView(4)->model();
    ASSERT_EQ(list3->rowCount(), 2);
    EXPECT_EQ(list3->index(0, 0).data().toString(), QString("4"));
    EXPECT_EQ(list3->index(1, 0).data().toString(), QString("-1.5"));
    EXPECT_FALSE(list3->flags(list3->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(window.ListView(24)->model()->rowCount(), 1);
    EXPECT_EQ(window.ListView(1)->model()->rowCount(), 0);
    // Items are 13 pixels high.
    window.show();
    EXPECT_EQ(window.ListView(4)->visualRect(list3->index(1, 0)).height(),
              HourListsWindow::kItemHeight);

    // Hiding and showing again keeps the items.
    window.hide();
    window.show();
    EXPECT_EQ(window.ListView(4)->model()->rowCount(), 2);

    hours.Clear(3);
    window.Refresh();
    EXPECT_EQ(window.ListView(4)->model()->rowCount(), 0);
}

TEST(HourListsWindowTest, ListOfAHundredThousandItemsIsViewedWithoutCopy) {
    HourLists hours;
    HourListsWindow window(hours);
    for (int i = 0; i < 100000; ++i) hours.Add(7, std::to_string(i));
    window.Refresh();
    window.show();
    QListView* box = window.ListView(8);
    box->scrollToBottom();
    EXPECT_EQ(box->model()->rowCount(), 100000);
    EXPECT_EQ(box->model()->index(99999, 0).data().toString(), QString("99999"));
}

TEST(HourListModelTest, RowsThatAreGoneReadEmptyUntilTheReset) {
    HourLists hours;
    hours.Add(0, "a");
    hours.Add(0, "b");
    HourListModel model(hours, 0);
    ASSERT_EQ(model.rowCount(), 2);
    // The list shrinks while the model still counts two rows. A view may ask for such a row before
    // the reset, and must get an invalid value, not a read past the end of the list.
    hours.Clear(0);
    EXPECT_FALSE(model.index(1, 0).data().isValid());
    model.Reset();
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace kraneol::test
