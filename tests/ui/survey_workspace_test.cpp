// The survey workspace ("Карта съёмки"): its panes, what they show of the session's survey and
// levelling, how choosing in one shows the same line or crossing in the others, and what it keeps
// in the settings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDockWidget>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QSettings>

#include "survey_map_window.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

class SurveyWorkspaceTest : public WindowTest {
protected:
    void SetUp() override {
        OpenWindow(0);
        dialogs_.files = {FixturePath("linedata/survey.xyz")};
        window_->FindCrossings();
        ASSERT_TRUE(dialogs_.Errors().empty());
        dialogs_.boxes.clear();
        window_->ShowSurveyMap();
        ASSERT_TRUE(Workspace().isVisible());
    }

    void Level(LevellingMethod method = LevellingMethod::Network,
               LevellingModel model = LevellingModel::Constant) {
        dialogs_.levellings = {LevellingChoice{{method, model, {}, {}, {}}, false}};
        window_->LevelSurvey();
        ASSERT_TRUE(dialogs_.Errors().empty());
    }

    SurveyMapWindow& Workspace() { return window_->MapWindow(); }
};

TEST_F(SurveyWorkspaceTest, ReportPaneShowsTheLevellingInAFixedPitchFont) {
    EXPECT_TRUE(Workspace().reportView->toPlainText().isEmpty());
    Level();
    const SurveySession& session = window_->CurrentSession();
    // The report's line breaks as the pane shows them.
    const QString report = QString::fromStdString(session.report.Text()).remove(QLatin1Char('\r'));
    EXPECT_EQ(Workspace().reportView->toPlainText(), report);
    EXPECT_TRUE(report.contains(QStringLiteral("network"))) << report.toStdString();
    EXPECT_TRUE(QFontInfo(Workspace().reportView->font()).fixedPitch());
    EXPECT_TRUE(Workspace().reportView->isReadOnly());
    // The main window's report area keeps the window font.
    const auto* area = Find<QPlainTextEdit>(*window_, "reportEditor");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->font().family(), window_->font().family());
}

TEST_F(SurveyWorkspaceTest, PanesSizeAndChoicesAreKeptInTheSettings) {
    Level();
    TempDir temp;
    const QString file = QString::fromStdString((temp / "workspace.ini").string());
    Workspace().resize(900, 640);
    Workspace().reportDock->hide();
    Workspace().afterAloneCheck->setChecked(true);
    {
        QSettings settings(file, QSettings::IniFormat);
        Workspace().SaveLayout(settings);
    }
    SurveyMapWindow again(dialogs_, window_->CurrentSession());
    EXPECT_FALSE(again.afterAloneCheck->isChecked());
    QSettings settings(file, QSettings::IniFormat);
    again.RestoreLayout(settings);
    again.show();
    EXPECT_TRUE(again.afterAloneCheck->isChecked());
    EXPECT_EQ(again.size(), QSize(900, 640));
    EXPECT_FALSE(again.reportDock->isVisible());

    // A window with no settings keeps its defaults.
    QSettings none(QString::fromStdString((temp / "none.ini").string()), QSettings::IniFormat);
    SurveyMapWindow fresh(dialogs_, window_->CurrentSession());
    fresh.RestoreLayout(none);
    fresh.show();
    EXPECT_FALSE(fresh.afterAloneCheck->isChecked());
    EXPECT_TRUE(fresh.reportDock->isVisible());
}

}  // namespace
}  // namespace kraneol::test
