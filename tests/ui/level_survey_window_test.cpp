// "Выровнять съёмку...": the levelling through the levelling box, with the progress box and
// "Отмена".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSettings>

#include "dbf/dbf.h"
#include "levelling_dialog.h"
#include "qt_printers.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

using namespace std::chrono_literals;

class LevelSurveyWindowTest : public WindowTest {
protected:
    void SetUp() override {
        OpenWindow(0);
        dialogs_.files = {FixturePath("linedata/survey.xyz")};
        window_->FindCrossings();
        WriteFileBytes(levelled_, "old");
    }

    LevellingChoice Network() const {
        return {{LevellingMethod::Network, LevellingModel::Drift, levelled_, corrections_, {}},
                false};
    }

    std::filesystem::path levelled_ = temp_ / "levelled.xyz";
    std::filesystem::path corrections_ = temp_ / "corrections.csv";
};

TEST_F(LevelSurveyWindowTest, WritesTheLevelledLineDataAndReportsTheFigures) {
    dialogs_.levellings = {Network()};
    window_->LevelSurvey();
    EXPECT_TRUE(dialogs_.Errors().empty());
    ASSERT_EQ(dialogs_.OfKind(FakeDialogs::Kind::Levelling).size(), 1u);
    EXPECT_NE(ReadFileBytes(levelled_).find("/ X Y TIME FIELD LEVELLED"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(corrections_).rfind("line,kind,method,model", 0), 0u);
    const QString report = Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText();
    EXPECT_TRUE(report.startsWith("Выравнивание съёмки по линиям survey.xyz"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("    сеть      дрейф")) << report.toStdString();
}

// The report area shows what the session holds after every run, also when a second report has
// as many lines as the first: network then lines with a drift, hourly continuous twice over
// other figures, network constant then lines constant.
TEST_F(LevelSurveyWindowTest, ReportAreaShowsTheSessionsReportAfterRunsOfEqualLength) {
    const auto run = [&](LevellingMethod method, LevellingModel model) {
        dialogs_.levellings = {LevellingChoice{{method, model, {}, {}, {}}, false}};
        window_->LevelSurvey();
        EXPECT_TRUE(dialogs_.Errors().empty());
        const auto& report = window_->CurrentSession().report;
        std::string shown =
            Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText().toStdString();
        std::string held = report.Text();
        // The area breaks lines with "\n", the session with CR LF.
        for (std::size_t at; (at = held.find("\r\n")) != std::string::npos;)
            held.replace(at, 2, "\n");
        EXPECT_EQ(shown, held);
        return report.Count();
    };
    // Drift lists the lines it notes, so its reports differ in length; the constant ones do not.
    run(LevellingMethod::Network, LevellingModel::Drift);
    run(LevellingMethod::Lines, LevellingModel::Drift);
    const std::size_t first = run(LevellingMethod::Network, LevellingModel::Constant);
    EXPECT_EQ(run(LevellingMethod::Lines, LevellingModel::Constant), first);
    EXPECT_EQ(run(LevellingMethod::Network, LevellingModel::Constant), first);
}

// "Файл корректировок" set to the line data the survey came from is refused with both names in
// the error box, and the line data stay as they were.
TEST_F(LevelSurveyWindowTest, CorrectionsOverTheLineDataAreRefused) {
    const auto lines = temp_ / "lines.xyz";
    WriteFileBytes(lines, ReadFileBytes(FixturePath("linedata/survey.xyz")));
    dialogs_.files = {lines};
    window_->FindCrossings();
    dialogs_.levellings = {
        LevellingChoice{{LevellingMethod::Network, LevellingModel::Drift, {}, lines, {}}, false}};
    window_->LevelSurvey();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text.toStdString(), "Cannot create file " + lines.string() +
                                                           ": it is " + lines.string() +
                                                           ", the survey's line data.");
    EXPECT_EQ(ReadFileBytes(lines), ReadFileBytes(FixturePath("linedata/survey.xyz")));
}

TEST_F(LevelSurveyWindowTest, ComparesEveryMethodWhenAsked) {
    dialogs_.levellings = {LevellingChoice{Network().request, true}};
    window_->LevelSurvey();
    EXPECT_TRUE(dialogs_.Errors().empty());
    const QString report = Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText();
    for (const char* row : {"   по КГ постоянная", "   по КГ      дрейф", "    сеть постоянная"})
        EXPECT_TRUE(report.contains(row)) << row;
    // Comparing writes no file.
    EXPECT_EQ(ReadFileBytes(levelled_), "old");
}

TEST_F(LevelSurveyWindowTest, CancelledBoxChangesNothing) {
    const QString before = Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText();
    // No choice at all is what the box returns when it is closed with "Отмена".
    dialogs_.levellings = {std::nullopt};
    window_->LevelSurvey();
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), before);
    EXPECT_EQ(ReadFileBytes(levelled_), "old");
}

TEST_F(LevelSurveyWindowTest, OtmenaInTheProgressBoxWritesNothing) {
    const QString before = Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText();
    // Without delays the progress box opens at once. With the usual timing so short a levelling
    // could end before there is a box to cancel.
    window_->SetProgressTiming({0ms, 0ms});
    // Presses "Отмена" while the count of finished steps is still 0, at the first chance the
    // command gives.
    dialogs_.cancelWhenDone = 0;
    dialogs_.levellings = {Network()};
    window_->LevelSurvey();
    ASSERT_EQ(dialogs_.progress.size(), 1u);
    EXPECT_EQ(dialogs_.progress[0].command, QString("Выровнять съёмку..."));
    EXPECT_TRUE(dialogs_.progress[0].cancelled);
    EXPECT_TRUE(dialogs_.Errors().empty());
    EXPECT_EQ(ReadFileBytes(levelled_), "old");
    // The corrections file was never created in SetUp, so here it must be missing, not merely
    // unchanged.
    EXPECT_FALSE(std::filesystem::exists(corrections_));
    EXPECT_EQ(Find<QPlainTextEdit>(*window_, "reportEditor")->toPlainText(), before);
}

TEST_F(LevelSurveyWindowTest, HourlyWithoutCorrectionShowsTheErrorBox) {
    dialogs_.levellings = {
        LevellingChoice{{LevellingMethod::Hourly, LevellingModel::Step, {}, {}, {}}, false}};
    window_->LevelSurvey();
    ASSERT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_EQ(dialogs_.Errors()[0].text,
              QString("Для выравнивания hourly нужен завершенный \"Расчет\" в этом сеансе."));
}

// The box lists every method of the table, the most general first, and for each the models it
// takes, its default first; the choice is what the lists show.
TEST(LevellingDialogTest, ListsTheTableOfMethodsAndTheirModels) {
    LevellingDialog dialog;
    auto* methods = Find<QComboBox>(dialog, "levellingMethod");
    auto* models = Find<QComboBox>(dialog, "levellingModel");
    const auto& table = LevellingMethods();
    ASSERT_EQ(methods->count(), static_cast<int>(table.size()));
    // Each item starts with the name the report gives the method or model.
    EXPECT_EQ(methods->itemText(0).toStdString(), MethodLabel(LevellingMethod::Network) + ": " +
                                                      MethodRow(LevellingMethod::Network).caption);
    EXPECT_EQ(methods->itemText(0).toStdString(), "сеть: все линии по методу наименьших квадратов");
    for (int i = 0; i < methods->count(); ++i) {
        methods->setCurrentIndex(i);
        const auto method = static_cast<LevellingMethod>(methods->currentData().toInt());
        const std::vector<LevellingModel>& taken = ModelsOf(method);
        ASSERT_EQ(models->count(), static_cast<int>(taken.size())) << i;
        for (std::size_t m = 0; m < taken.size(); ++m)
            EXPECT_EQ(models->itemText(static_cast<int>(m)).toStdString(),
                      ModelLabel(taken[m]) + ": " + ModelRow(taken[m]).caption);
        EXPECT_EQ(dialog.Choice().request.method, method);
        EXPECT_EQ(dialog.Choice().request.model, taken.front());
    }
}

// Every field of the box goes in and comes out as it was, through the fields and through the
// settings that keep it from one start to the next.
TEST(LevellingDialogTest, KeepsEveryChoiceThroughTheFieldsAndTheSettings) {
    LevellingChoice choice;
    choice.request.method = LevellingMethod::Lines;
    choice.request.model = LevellingModel::Drift;
    choice.request.levelledFile = "/tmp/ровные.xyz";
    choice.request.correctionsFile = "/tmp/c.csv";
    choice.request.options.robust = true;
    choice.request.options.hold = {"1001", "10*"};
    choice.request.options.damping = 2.5;
    choice.request.excludeBeyondTolerance = true;
    const auto same = [](const LevellingChoice& a, const LevellingChoice& b) {
        EXPECT_EQ(a.request.method, b.request.method);
        EXPECT_EQ(a.request.model, b.request.model);
        EXPECT_EQ(a.request.levelledFile, b.request.levelledFile);
        EXPECT_EQ(a.request.correctionsFile, b.request.correctionsFile);
        EXPECT_EQ(a.request.options.robust, b.request.options.robust);
        EXPECT_EQ(a.request.options.hold, b.request.options.hold);
        EXPECT_EQ(a.request.options.damping, b.request.options.damping);
        EXPECT_EQ(a.request.excludeBeyondTolerance, b.request.excludeBeyondTolerance);
        EXPECT_EQ(a.compareAll, b.compareAll);
    };
    LevellingDialog dialog;
    dialog.SetChoice(choice);
    same(dialog.Choice(), choice);

    TempDir dir;
    {
        QSettings settings(QString::fromStdString((dir / "k.ini").string()), QSettings::IniFormat);
        SaveLevellingChoice(settings, choice);
    }
    QSettings settings(QString::fromStdString((dir / "k.ini").string()), QSettings::IniFormat);
    same(LoadLevellingChoice(settings), choice);

    // A setting that another version wrote, or none, takes the box's defaults.
    settings.setValue("levelling/method", "sideways");
    settings.setValue("levelling/model", "drift");
    settings.setValue("levelling/damping", "much");
    const LevellingChoice odd = LoadLevellingChoice(settings);
    EXPECT_EQ(odd.request.method, LevellingChoice{}.request.method);
    EXPECT_EQ(odd.request.options.damping, 0);
    QSettings empty(QString::fromStdString((dir / "none.ini").string()), QSettings::IniFormat);
    same(LoadLevellingChoice(empty), LevellingChoice{});
}

}  // namespace
}  // namespace kraneol::test
