// "Найти пересечения...": line data through the open dialog into the report area.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "crossings_grid.h"
#include "dbf/dbf.h"
#include "form_fixture.h"
#include "qt_printers.h"

namespace kraneol::test {
namespace {

class FindCrossingsWindowTest : public FormTest {
protected:
    void SetUp() override {
        SetDecimalSeparator('.');
        OpenForm(0);
    }
};

QString ExpectedLines() {
    return QString::fromStdString(ReadFileBytes(FixturePath("linedata/survey_crossings.txt")));
}

TEST_F(FindCrossingsWindowTest, PutsTheCrossingLinesIntoTheReportAreaForWriting) {
    form_->Memo1->insertPlainText("replaced");
    dialogs_.files = {FixturePath("linedata/survey.xyz")};
    form_->N8Click();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, FakeDialogs::Kind::Open);
    EXPECT_EQ(dialogs_.boxes[0].filters, TForm1::LineDataFilters());
    EXPECT_EQ(form_->Memo1->toPlainText(), ExpectedLines());

    form_->N6Click();
    EXPECT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(form_->DBGrid1->model()->rowCount(), 5);
}

TEST_F(FindCrossingsWindowTest, CancelledDialogChangesNothing) {
    form_->Memo1->insertPlainText("kept");
    dialogs_.files = {std::nullopt};
    form_->N8Click();
    EXPECT_EQ(form_->Memo1->toPlainText(), QString("kept"));
    EXPECT_TRUE(dialogs_.Errors().empty());
}

TEST_F(FindCrossingsWindowTest, FaultyFileShowsTheErrorBoxAndKeepsTheArea) {
    const auto file = temp_ / "bad.xyz";
    WriteFileBytes(file, "Tie 1\n0 0 36000 1\nLine 2\n0 1 36000 1\n0 1 10:00:00 1\n");
    form_->Memo1->insertPlainText("kept");
    dialogs_.files = {file};
    form_->N8Click();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("bad.xyz, line 5: '10:00:00' is not a number (column TIME)"));
    EXPECT_EQ(form_->Memo1->toPlainText(), QString("kept"));
}

TEST_F(FindCrossingsWindowTest, CollinearOverlapIsToldInAMessage) {
    const auto file = temp_ / "along.xyz";
    WriteFileBytes(file, "Tie 1\n0 0 36000 1\n10 0 36010 1\nLine 2\n2 0 40000 1\n4 0 40010 1\n");
    dialogs_.files = {file};
    form_->N8Click();
    const auto messages = dialogs_.OfKind(FakeDialogs::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QString("along.xyz: 1 collinear overlaps of a control line and a survey line give "
                      "no crossing"));
    EXPECT_EQ(form_->Memo1->toPlainText(), QString());
}

}  // namespace
}  // namespace kraneol::test
