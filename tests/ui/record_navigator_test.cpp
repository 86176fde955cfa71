#include "record_navigator.h"

#include <gtest/gtest.h>

#include <QToolButton>
#include <memory>

#include "crossings_grid.h"
#include "form_fixture.h"
#include "qt_printers.h"

namespace kraneol::test {
namespace {

using B = NavigatorButton;

class RecordNavigatorTest : public FormTest {
protected:
    void Open(int records) {
        OpenForm(records);
        ASSERT_TRUE(dialogs_.boxes.empty());
    }
    Table& Table1() { return form_->Tables().Table1; }
    // The enabled buttons, in order, as a string of their initials (First, Prior, Next, Last,
    // Insert, Delete, Edit, Post, Cancel, Refresh), '.' for a disabled one.
    std::string Enabled() {
        const char* initials = "FPNLIDEpCR";
        std::string shown;
        for (int i = 0; i < kNavigatorButtons; ++i) {
            const bool on = form_->DBNavigator1->Button(static_cast<B>(i))->isEnabled();
            EXPECT_EQ(on, NavigatorButtonEnabled(Table1(), static_cast<B>(i)));
            shown += on ? initials[i] : '.';
        }
        return shown;
    }
};

TEST_F(RecordNavigatorTest, ButtonsStandInOrderWithTheirHints) {
    Open(0);
    form_->show();
    const char* hints[] = {"Первая запись",        "Предыдущая запись",   "Следующая запись",
                           "Последняя запись",     "Вставить запись",     "Удалить запись",
                           "Редактировать запись", "Сохранить изменения", "Выйти без сохранения",
                           "Обновление данных"};
    int left = -1;
    for (int i = 0; i < kNavigatorButtons; ++i) {
        QToolButton* button = form_->DBNavigator1->Button(static_cast<B>(i));
        EXPECT_EQ(button->toolTip(), QString(hints[i]));
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_GT(button->x(), left);
        left = button->x();
        EXPECT_LE(button->geometry().right(), form_->DBNavigator1->width() - 1);
    }
}

TEST_F(RecordNavigatorTest, ButtonsAreEnabledAsTheTableAllows) {
    Open(3);
    EXPECT_EQ(Enabled(), "..NLIDE..R");
    form_->NavigatorClick(B::Next);
    EXPECT_EQ(Enabled(), "FPNLIDE..R");
    form_->NavigatorClick(B::Last);
    EXPECT_EQ(Enabled(), "FP..IDE..R");
    form_->NavigatorClick(B::Edit);
    EXPECT_EQ(Table1().State(), TableState::Edit);
    EXPECT_EQ(Enabled(), "FP..ID.pCR");
    form_->NavigatorClick(B::Cancel);
    EXPECT_EQ(Table1().State(), TableState::Browse);
    form_->NavigatorClick(B::Insert);
    EXPECT_EQ(Table1().State(), TableState::Insert);
    EXPECT_EQ(Enabled(), "FP..ID.pCR");
    form_->NavigatorClick(B::Cancel);
    EXPECT_EQ(Table1().RecordCount(), 3);
    EXPECT_EQ(form_->DBGrid1->model()->rowCount(), 3);
    form_->NavigatorClick(B::First);
    EXPECT_EQ(Table1().RecNo(), 0);
    EXPECT_EQ(form_->DBGrid1->currentIndex().row(), 0);
}

TEST_F(RecordNavigatorTest, EmptyTableOffersInsertAndRefreshOnly) {
    Open(0);
    EXPECT_EQ(Enabled(), "....I....R");
}

TEST_F(RecordNavigatorTest, ClosedTableDisablesEveryButton) {
    Open(1);
    form_->RunCommand([&] { Table1().Close(); });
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
    form_->NavigatorClick(B::Next);
    const std::string kgOfNext = Table1().TextAt(2, Table1().FieldByName("KG"));
    dialogs_.answers = {c.answer};
    form_->NavigatorClick(B::Delete);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Confirm);
    EXPECT_EQ(dialogs_.boxes[0].title, QString("Confirm"));
    EXPECT_EQ(dialogs_.boxes[0].text, QString("Delete record?"));
    EXPECT_EQ(Table1().RecordCount(), c.recordsAfter);
    EXPECT_EQ(form_->DBGrid1->model()->rowCount(), c.recordsAfter);
    if (c.answer) {
        // The record after the deleted one takes its place.
        EXPECT_EQ(Table1().TextAt(1, Table1().FieldByName("KG")), kgOfNext);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, NavigatorDeleteTest,
                         ::testing::Values(DeleteCase{"OkDeletes", true, 2},
                                           DeleteCase{"CancelKeeps", false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kraneol::test
