/*
 * Drives the variation plot window through the main window, with the dialogs answered by the
 * fixture. Each test starts from the same state: a survey imported, stored and its differences
 * computed, but no correction run yet. ComputeCorrection is what gives the window its data, and
 * the tests follow that data into the labels and buttons, the drawn pixels and the saved files. A
 * run with a wrong entry, a cancelled save and two failing saves cover the other outcomes.
 */
#include "variation_plot_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include "dbf/dbf.h"
#include "error_box.h"
#include "plot/variation_plot.h"
#include "qt_printers.h"
#include "variation_plot_view.h"
#include "window_fixture.h"

namespace kraneol::test {
namespace {

// Pixels that are not the white of the picture's background.
int InkedPixels(const QImage& image) {
    // An image that could not be loaded has no width or height and gives 0, so the tests that ask
    // for more than a twentieth of the pixels fail on it too.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++inked;
    return inked;
}

// The variation plot window as the user reaches it: "График вариации" in the menu "Меню", filled
// by "Расчет".
class VariationPlotWindowTest : public WindowTest {
protected:
    // The order is that of a user: open the file, write its crossings to the database, compute the
    // differences. The correction is left to the tests, so that the window can first be seen
    // empty.
    void SetUp() override {
        OpenWindow(0);
        const auto file = temp_ / "survey.txt";
        WriteFileBytes(file, ReadFileBytes(FixturePath("correction/golden_survey.txt")));
        dialogs_.files = {file};
        window_->OpenCrossingLines();
        window_->WriteToDatabase();
        dialogs_.answers.clear();
        window_->ComputeDifferences();  // one crossing of the survey is beyond the tolerance
        // Boxes raised while preparing are dropped, so that the tests count only those of their
        // own commands.
        dialogs_.boxes.clear();
    }

    VariationPlotWindow& Plot() { return window_->PlotWindow(); }
    // isVisibleTo tells whether a child would show if the plot window were open, so the answer
    // also holds while that window is hidden.
    bool ShowsNothing() {
        return Plot().emptyLabel->isVisibleTo(&Plot()) && !Plot().plotArea->isVisibleTo(&Plot());
    }
};

TEST_F(VariationPlotWindowTest, BeforeAnyRunItSaysThereIsNothingToShow) {
    EXPECT_FALSE(Plot().isVisible());
    window_->ShowVariationPlot();
    EXPECT_TRUE(Plot().isVisible());
    EXPECT_FALSE(Plot().isModal());
    EXPECT_EQ(Plot().windowTitle(), QString("График вариации"));
    EXPECT_TRUE(ShowsNothing());
    EXPECT_EQ(Plot().emptyLabel->text(), QString("Графика пока нет: сначала выполните Расчет"));
    EXPECT_FALSE(Plot().saveButton->isEnabled());
    EXPECT_EQ(Plot().saveButton->text(), QString("Сохранить..."));
    EXPECT_FALSE(Plot().Data().has_value());

    // Shown again, it stays; closed, it is only hidden.
    window_->ShowVariationPlot();
    EXPECT_TRUE(Plot().isVisible());
    Plot().close();
    EXPECT_FALSE(Plot().isVisible());
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(VariationPlotWindowTest, RunFillsThePlotAndAFailedRunEmptiesIt) {
    window_->ShowVariationPlot();
    // The size is set before the first picture is taken: images of different sizes compare as
    // unequal, and the comparison of before and after would then pass with nothing drawn.
    Plot().resize(1000, 760);
    const QImage before = Plot().plotArea->viewport()->grab().toImage();

    window_->ComputeCorrection();

    ASSERT_TRUE(dialogs_.Errors().empty());
    EXPECT_FALSE(ShowsNothing());
    EXPECT_TRUE(Plot().saveButton->isEnabled());
    ASSERT_TRUE(Plot().Data().has_value());
    const VariationPlotData& data = *Plot().Data();
    EXPECT_EQ(data.run.totalCount, 28);  // 14 crossings within the tolerance, two items each
    // The crossing beyond the tolerance is plotted though the run leaves it out: 14 + 1 crossings
    // here against 14 x 2 = 28 items above.
    EXPECT_EQ(data.crossings.size(), 15u);
    EXPECT_EQ(data.byControlLine.size(), 3u);
    EXPECT_EQ(data.overall.before.count, 15u);
    // The accuracies are those of the report's last lines.
    const ReportLines& report = window_->CurrentSession().report;
    EXPECT_EQ(
        "Точность измерений на галсе до исправления " + FixedText(data.run.accuracyBefore, 5, 1),
        report.Get(report.Count() - 4));
    EXPECT_EQ(
        "Точность измерений на галсе после исправления " + FixedText(data.run.accuracyAfter, 5, 1),
        report.Get(report.Count() - 2));

    // The view asks for the whole picture and the scroll area shows it.
    EXPECT_EQ(Plot().plotView->minimumHeight(), VariationPlotSize(data).height());
    const QImage after = Plot().plotArea->viewport()->grab().toImage();
    ASSERT_EQ(after.size(), Plot().plotArea->viewport()->size());
    EXPECT_GT(InkedPixels(after), after.width() * after.height() / 20);
    EXPECT_NE(before, after);

    // A text that is no number makes the next run fail; the data of the good run must then go too,
    // not stay on show.
    Find<QLineEdit>(*window_, "regionVariationEntry")->setText("x");
    window_->ComputeCorrection();
    EXPECT_EQ(dialogs_.Errors().size(), 1u);
    EXPECT_TRUE(ShowsNothing());
    EXPECT_FALSE(Plot().Data().has_value());
    EXPECT_FALSE(Plot().saveButton->isEnabled());
}

TEST_F(VariationPlotWindowTest, SaveWritesThePictureTheUserNames) {
    window_->ComputeCorrection();
    ASSERT_TRUE(Plot().Data().has_value());
    // The expected size comes from the data alone: the window is not shown or resized in this
    // test, and the PNG must still hold the full picture.
    const QSize size = VariationPlotSize(*Plot().Data());

    // Each call takes the next entry; nullopt is the user leaving the box without a name, which
    // still counts as asked but raises no error.
    dialogs_.files = {temp_ / "plot.png", temp_ / "plot.svg", std::nullopt};
    Plot().SavePicture();
    Plot().SavePicture();
    Plot().SavePicture();  // cancelled

    const auto asked = dialogs_.OfKind(FakeDialogs::Kind::SavePicture);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].filters, (QStringList{"Рисунок PNG (*.png)", "Рисунок SVG (*.svg)"}));
    EXPECT_TRUE(dialogs_.Errors().empty());
    const QImage png((temp_ / "plot.png").c_str());
    EXPECT_EQ(png.size(), size);
    EXPECT_GT(InkedPixels(png), size.width() * size.height() / 20);
    const std::string svg = ReadFileBytes(temp_ / "plot.svg");
    EXPECT_NE(svg.find("<svg "), std::string::npos);
    // Found as plain text, so the SVG has to keep its lettering as text and not as outlines.
    EXPECT_NE(svg.find("Разности до исправления"), std::string::npos);
}

TEST_F(VariationPlotWindowTest, SaveThatFailsShowsTheErrorBox) {
    window_->ComputeCorrection();
    // The first name fails because its directory does not exist, the second because of its ending.
    const auto missing = temp_ / "missing" / "plot.png";
    dialogs_.files = {missing, temp_ / "plot.gif"};
    Plot().SavePicture();
    Plot().SavePicture();
    const auto errors = dialogs_.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].title, ProgramTitleText());
    EXPECT_EQ(errors[0].text,
              QString::fromStdString("Cannot create file " + missing.string() + "."));
    EXPECT_TRUE(errors[1].text.startsWith("Рисунок сохраняется только в файл PNG или SVG"));
    EXPECT_FALSE(std::filesystem::exists(temp_ / "plot.gif"));
}

}  // namespace
}  // namespace kraneol::test
