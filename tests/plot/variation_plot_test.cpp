#include "plot/variation_plot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <string>

#include "plot/plot_file.h"
#include "plot/variation_plot_data.h"
#include "test_support.h"

namespace kraneol::test {
namespace {

// Pixels within `tolerance` of `colour` in each channel.
int PixelsNear(const QImage& image, QColor colour, int tolerance = 12) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

int InkedPixels(const QImage& image) {
    return image.width() * image.height() - PixelsNear(image, Qt::white, 0);
}

// A run by hand: a daily curve of amplitude `amplitude` nT, items in hours 6 to 18, and crossings
// on `lines` control lines whose differences shrink from ±12 to ±2 with the correction.
VariationPlotData HandMade(double amplitude, int lines) {
    VariationPlotData data;
    CorrectionRun& run = data.run;
    for (int h = 6; h <= 18; ++h) {
        run.hourCount[h] = 2 + h % 4;
        run.hourMean[h] = amplitude * std::sin((h - 6) * 3.14159 / 12);
        run.totalCount += run.hourCount[h];
    }
    for (int h = 0; h < kHourCount; ++h) {
        run.smoothedCorrection[h] = run.hourMean[h] * 0.9;
        run.roundedCorrection[h] = std::nearbyint(run.smoothedCorrection[h]);
    }
    run.accuracyBefore = 8.5;
    run.accuracyAfter = 1.5;
    for (int i = 0; i < 60; ++i) {
        const double sign = i % 2 == 0 ? 1 : -1;
        data.crossings.push_back(
            {static_cast<double>(1 + i % lines), sign * (2 + i % 11), sign * (i % 3)});
    }
    data.byControlLine = StatisticsByControlLine(data.crossings);
    data.overall = OverallStatistics(data.crossings);
    return data;
}

TEST(VariationPlot, PictureHasItsSizeAndAllItsParts) {
    const VariationPlotData data = HandMade(20, 4);
    const QImage image = VariationPlotImage(data);

    EXPECT_EQ(image.size(), VariationPlotSize(data));
    EXPECT_GE(image.width(), kVariationPlotMinimumWidth);
    EXPECT_GT(InkedPixels(image), image.width() * image.height() / 20);
    // The smoothed line, the rounded steps, the means, both histograms: each colour is there.
    EXPECT_GT(PixelsNear(image, QColor(214, 39, 40)), 300);        // smoothed corrections
    EXPECT_GT(PixelsNear(image, QColor(44, 150, 44)), 300);        // rounded corrections
    EXPECT_GT(PixelsNear(image, QColor(255, 170, 95), 25), 300);   // bars before correction
    EXPECT_GT(PixelsNear(image, QColor(100, 160, 205), 25), 300);  // means and bars after
}

TEST(VariationPlot, TableGrowsWithTheControlLinesAndTheCurveFollowsTheData) {
    const QSize four = VariationPlotSize(HandMade(20, 4));
    const QSize twelve = VariationPlotSize(HandMade(20, 12));
    EXPECT_EQ(twelve.width(), four.width());
    EXPECT_GT(twelve.height(), four.height());

    const QImage flat = VariationPlotImage(HandMade(0, 4));
    const QImage curved = VariationPlotImage(HandMade(20, 4));
    EXPECT_NE(flat, curved);
}

// Nothing in the data can stop the drawing: no differences at all, all in one value, one far out.
TEST(VariationPlot, AwkwardDataStillDraws) {
    struct Case {
        const char* name;
        std::vector<CrossingDifference> crossings;
    };
    const Case cases[] = {
        {"no crossing", {}},
        {"all zero", {{1, 0, 0}, {1, 0, 0}}},
        {"one far out", {{1, 1e7, -3}, {2, 1, 0.5}}},
        {"tiny", {{1, 1e-9, -1e-9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariationPlotData data = HandMade(5, 1);
        data.crossings = c.crossings;
        data.byControlLine = StatisticsByControlLine(data.crossings);
        data.overall = OverallStatistics(data.crossings);
        const QImage image = VariationPlotImage(data);
        EXPECT_EQ(image.size(), VariationPlotSize(data));
        EXPECT_GT(InkedPixels(image), image.width() * image.height() / 50);
    }
}

// The same drawing fits an area of another size, as in a window narrower or wider than the
// picture's own width.
TEST(VariationPlot, DrawsIntoTheAreaItIsGiven) {
    const VariationPlotData data = HandMade(20, 4);
    QImage image(QSize(1300, VariationPlotSize(data).height() + 100), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    RenderVariationPlot(painter, QRectF(50, 50, 1200, VariationPlotSize(data).height()), data);
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));  // outside the area: untouched
    EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::white));  // the picture's background
    EXPECT_EQ(image.pixelColor(1290, 60), QColor(Qt::black));
}

TEST(VariationPlot, ClippedDrawingDrawsTheClipAsTheWholeDoes) {
    const VariationPlotData data = HandMade(20, 40);
    const QSize size = VariationPlotSize(data);
    const QImage whole = VariationPlotImage(data);
    // A band across the table of control lines, as a scroll area paints what it shows.
    const QRect band(0, size.height() - 300, size.width(), 120);
    QImage clipped(size, QImage::Format_RGB32);
    clipped.fill(Qt::white);
    QPainter painter(&clipped);
    painter.setClipRect(band);
    RenderVariationPlot(painter, QRectF(QPointF(0, 0), size), data);
    painter.end();
    EXPECT_GT(InkedPixels(clipped.copy(band)), 100);
    EXPECT_EQ(clipped.copy(band).convertToFormat(QImage::Format_RGB32),
              whole.copy(band).convertToFormat(QImage::Format_RGB32));
}

// A window keeps one picture and paints the band in sight at every scroll: the picture draws
// within the painter's clip, nothing outside it, the same pixels every time.
TEST(VariationPlot, KeptPictureDrawsEachBandWithinTheClipAsTheWholeDoes) {
    const VariationPlotData data = HandMade(20, 40);
    const QSize size = VariationPlotSize(data);
    const QImage whole = VariationPlotImage(data);
    const VariationPlot plot(data);
    // The histograms, the table, and the histograms again.
    for (const int top : {420, size.height() - 300, 420}) {
        SCOPED_TRACE(top);
        const QRect band(0, top, size.width(), 150);
        QImage clipped(size, QImage::Format_RGB32);
        clipped.fill(Qt::white);
        QPainter painter(&clipped);
        painter.setClipRect(band);
        plot.Render(painter, QRectF(QPointF(0, 0), size));
        painter.end();
        EXPECT_GT(InkedPixels(clipped.copy(band)), 100);
        EXPECT_EQ(InkedPixels(clipped), InkedPixels(clipped.copy(band)));
        EXPECT_EQ(clipped.copy(band), whole.copy(band).convertToFormat(QImage::Format_RGB32));
    }
}

TEST(VariationPlot, CountsKeepToAFewCharacters) {
    const struct {
        double count;
        const char* label;
    } cases[] = {
        {0, "0"},         {9999, "9999"},   {10000, "10k"},    {81382, "81k"},   {300000, "300k"},
        {999499, "999k"}, {999500, "1.0M"}, {1250000, "1.3M"}, {-20000, "-20k"},
    };
    for (const auto& c : cases) EXPECT_EQ(CompactCount(c.count), QString(c.label)) << c.count;
}

// A picture name that is one of the program's tables, by a symbolic or a hard link, is refused
// and the table stays as it was; another name gets the picture whole, written beside and renamed,
// replacing what was there.
TEST(VariationPlotFile, TableThroughAnyLinkIsRefusedAndPicturesAreReplacedWhole) {
    TempDir dir;
    const auto table = dir / "Cross_1.dbf";
    WriteFileBytes(table, "the table's bytes");
    std::filesystem::create_symlink(table, dir / "symbolic.png");
    std::filesystem::create_hard_link(table, dir / "hard.svg");
    const std::vector<KeptFile> kept = {{table, "one of the program's tables"}};
    for (const char* name : {"symbolic.png", "hard.svg"}) {
        EXPECT_EQ(ErrorMessageOf([&] { SaveVariationPlot(HandMade(20, 2), dir / name, kept); }),
                  "Cannot create file " + (dir / name).string() + ": it is " + table.string() +
                      ", one of the program's tables")
            << name;
        EXPECT_EQ(ReadFileBytes(table), "the table's bytes");
    }
    WriteFileBytes(dir / "old.png", "an older picture");
    SaveVariationPlot(HandMade(20, 2), dir / "old.png", kept);
    EXPECT_EQ(ReadFileBytes(dir / "old.png").substr(0, 4), "\x89PNG");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find("kraneol-new"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace kraneol::test
