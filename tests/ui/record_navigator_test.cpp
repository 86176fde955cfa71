/*
 * Presses the navigator's buttons through the window and checks the table, the grid and which
 * buttons are left enabled. The table's state and position decide what is enabled, so the tests
 * move through both and compare the whole row of buttons as one string. Deleting also asks a
 * question, whose answer is set in dialogs_ before the button is pressed.
 */
#include "record_navigator.h"

#include <gtest/gtest.h>

#include <QToolButton>
#include <memory>

#include "crossings_grid.h"
#include "qt_printers.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

using B = NavigatorButton;

class RecordNavigatorTest : public WindowTest {
protected:
    // Startup must raise no box, or the box counts in the delete tests would be off. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void Open(int records) {
        OpenWindow(records);
        ASSERT_TRUE(dialogs_.boxes.empty());
    }
    Table& crossings() { return window_->CurrentSession().tables.crossings; }
    // The enabled buttons, in order, as a string of their initials (First, Prior, Next, Last,
    // Insert, Delete, Edit, Post, Cancel, Refresh), '.' for a disabled one.
    std::string Enabled() {
        // The position in this string must match the enum value; the small p keeps Post apart from
        // Prior. Each button is also compared with NavigatorButtonEnabled, so a widget that was
        // not updated fails even if the rule is right.
        const char* initials = "FPNLIDEpCR";
        std::string shown;
        for (int i = 0; i < kNavigatorButtons; ++i) {
            const bool on = Find<RecordNavigator>(*window_, "navigator")
                                ->Button(static_cast<B>(i))
                                ->isEnabled();
            EXPECT_EQ(on, NavigatorButtonEnabled(crossings(), static_cast<B>(i)));
            shown += on ? initials[i] : '.';
        }
        return shown;
    }
};

TEST_F(RecordNavigatorTest, ButtonsStandInOrderWithTheirHints) {
    Open(0);
    window_->show();
    const char* hints[] = {"Первая запись",        "Предыдущая запись",   "Следующая запись",
                           "Последняя запись",     "Вставить запись",     "Удалить запись",
                           "Редактировать запись", "Сохранить изменения", "Выйти без сохранения",
                           "Обновление данных"};
    // Starts below zero so that a first button at x 0 still counts as further right.
    int left = -1;
    for (int i = 0; i < kNavigatorButtons; ++i) {
        QToolButton* button =
            Find<RecordNavigator>(*window_, "navigator")->Button(static_cast<B>(i));
        EXPECT_EQ(button->toolTip(), QString(hints[i]));
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_GT(button->x(), left);
        left = button->x();
        EXPECT_LE(button->geometry().right(),
                  Find<RecordNavigator>(*window_, "navigator")->width() - 1);
    }
}

TEST_F(RecordNavigatorTest, ButtonsAreEnabledAsTheTableAllows) {
    Open(3);
    // On the first of 3 records there is nothing before, so F and P are off, and p and C are off
    // because nothing is being edited. On the last record N and L go off instead. Edit and Insert
    // both turn E off and p and C on, so the table's state is checked as well to tell them apart.
    EXPECT_EQ(Enabled(), "..NLIDE..R");
    window_->PressNavigatorButton(B::Next);
    EXPECT_EQ(Enabled(), "FPNLIDE..R");
    window_->PressNavigatorButton(B::Last);
    EXPECT_EQ(Enabled(), "FP..IDE..R");
    window_->PressNavigatorButton(B::Edit);
    EXPECT_EQ(crossings().State(), TableState::Edit);
    EXPECT_EQ(Enabled(), "FP..ID.pCR");
    window_->PressNavigatorButton(B::Cancel);
    EXPECT_EQ(crossings().State(), TableState::Browse);
    window_->PressNavigatorButton(B::Insert);
    EXPECT_EQ(crossings().State(), TableState::Insert);
    EXPECT_EQ(Enabled(), "FP..ID.pCR");
    window_->PressNavigatorButton(B::Cancel);
    EXPECT_EQ(crossings().RecordCount(), 3);
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), 3);
    window_->PressNavigatorButton(B::First);
    // RecNo() counts from 0, like the grid's rows.
    EXPECT_EQ(crossings().RecNo(), 0);
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->currentIndex().row(), 0);
}

TEST_F(RecordNavigatorTest, EmptyTableOffersInsertAndRefreshOnly) {
    Open(0);
    EXPECT_EQ(Enabled(), "....I....R");
}

TEST_F(RecordNavigatorTest, ClosedTableDisablesEveryButton) {
    Open(1);
    window_->RunCommand([&] { crossings().Close(); });
    EXPECT_EQ(Enabled(), "..........");
}

struct DeleteCase {
    const char* name;
    bool answer;
    int recordsAfter;
};

class NavigatorDeleteTest : public RecordNavigatorTest,
                            public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(NavigatorDeleteTest, AsksFirstAndDeletesOnlyOnOk) {
    const DeleteCase& c = GetParam();
    Open(3);
    // Moves to record 1, counting from 0, so that a record follows the one to be deleted. Its KG
    // is copied from record 2 beforehand: after the deletion the same text must be found at 1. An
    // answer of no leaves all 3 records.
    window_->PressNavigatorButton(B::Next);
    const std::string kgOfNext = crossings().TextAt(2, crossings().FieldByName("KG"));
    dialogs_.answers = {c.answer};
    window_->PressNavigatorButton(B::Delete);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Confirm);
    EXPECT_EQ(dialogs_.boxes[0].title, QString("Confirm"));
    EXPECT_EQ(dialogs_.boxes[0].text, QString("Delete record?"));
    EXPECT_EQ(crossings().RecordCount(), c.recordsAfter);
    EXPECT_EQ(Find<CrossingsGrid>(*window_, "crossingsGrid")->model()->rowCount(), c.recordsAfter);
    if (c.answer) {
        // The record after the deleted one takes its place.
        EXPECT_EQ(crossings().TextAt(1, crossings().FieldByName("KG")), kgOfNext);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, NavigatorDeleteTest,
                         ::testing::Values(DeleteCase{"OkDeletes", true, 2},
                                           DeleteCase{"CancelKeeps", false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kraneol::test
