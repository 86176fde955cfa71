// The survey map drawn offscreen on a hand-made survey: where a crossing lands and in what
// colour, the legend, the rings, the after view, the reduced tracks and the files.
#include "plot/survey_map.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "dbf/dbf.h"
#include "dbf/os_file.h"
#include "plot/plot_file.h"
#include "plot/survey_map_data.h"
#include "plot/track_reducer.h"
#include "test_support.h"

namespace kraneol::test {
namespace {

constexpr double kTolerance = 54;

// Two survey lines north-south at x = 0 and x = 400 read 50000 and 49950 nT, one control line
// east-west at y = 0 reads 50010 nT: mis-ties of +10 and +60 nT (the second beyond 54).
LineData HandMadeLines(double controlReading = 50010) {
    LineData data;
    const auto line = [&](std::int32_t number, bool control, LinePoint a, LinePoint b) {
        const std::size_t begin = data.points.size();
        data.points.push_back(a);
        data.points.push_back(b);
        data.lines.push_back({number, control, begin, data.points.size()});
    };
    line(1, false, {0, -300, 3600, 50000}, {0, 300, 3700, 50000});
    line(2, false, {400, -300, 7200, 49950}, {400, 300, 7300, 49950});
    line(900, true, {-100, 0, 10000, controlReading}, {500, 0, 10600, controlReading});
    return data;
}

std::shared_ptr<const LineSurvey> HandMadeSurvey() {
    auto survey = std::make_shared<LineSurvey>();
    survey->file = "hand.xyz";
    survey->data = HandMadeLines();
    survey->crossings = FindCrossings(survey->data).crossings;
    return survey;
}

QImage Draw(const SurveyMap& map, MapPanels panels, QSize size = {1000, 700}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const MapLayout layout = map.Layout(QRectF(image.rect()), panels);
    map.Render(painter, QRectF(image.rect()), panels, map.FitView(layout.panels.front().size()));
    painter.end();
    return image;
}

::testing::AssertionResult ColourNear(QColor seen, QColor expected, int tolerance = 2) {
    if (std::abs(seen.red() - expected.red()) <= tolerance &&
        std::abs(seen.green() - expected.green()) <= tolerance &&
        std::abs(seen.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "seen " << seen.name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

// The darkest grey level among the pixels within `radius` of `at`.
int DarkestNear(const QImage& image, QPointF at, int radius = 1) {
    int darkest = 255;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            darkest = std::min(darkest, qGray(image.pixel(static_cast<int>(at.x()) + dx,
                                                          static_cast<int>(at.y()) + dy)));
    return darkest;
}

TEST(SurveyMapColour, DivergesFromBlueThroughWhiteToRedAndHoldsItsEnds) {
    const struct {
        double value;
        QColor colour;
    } cases[] = {
        {-20, QColor(5, 48, 97)},    {-1e9, QColor(5, 48, 97)},
        {0, QColor(247, 247, 247)},  {20, QColor(103, 0, 31)},
        {75, QColor(103, 0, 31)},    {4, QColor(253, 219, 199)},
        {-4, QColor(209, 229, 240)}, {std::nan(""), QColor(247, 247, 247)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(ColourNear(MisTieColour(c.value, 20), c.colour, 0));
    }
    // Symmetric about 0: as dark on one side as on the other.
    for (const double v : {3.0, 7.5, 12.0, 19.0})
        EXPECT_NEAR(qGray(MisTieColour(v, 20).rgb()), qGray(MisTieColour(-v, 20).rgb()), 40) << v;
}

// The colour scale ends at about the 99th percentile of the mis-ties: one blunder in two hundred
// does not wash out the rest; three do stretch it.
TEST(SurveyMap, ColourLimitIsThe99thPercentileOfTheMisTies) {
    const struct {
        int blunders;
        double lowest;
        double highest;
    } cases[] = {{0, 10, 20}, {1, 10, 20}, {3, 1000, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blunders);
        SurveyMapData data = CollectSurveyMapData(HandMadeSurvey(), nullptr, kTolerance);
        data.crossings.resize(1);
        data.crossings.resize(200, data.crossings.front());
        for (std::size_t k = 0; k < data.crossings.size(); ++k) {
            const bool blunder = static_cast<int>(k) < c.blunders;
            data.crossings[k].before = blunder ? 1000 : (k % 2 == 0 ? 10 : -7);
            data.crossings[k].after = std::numeric_limits<double>::quiet_NaN();
        }
        const SurveyMap map(data);
        EXPECT_GE(map.ColourLimit(), c.lowest);
        EXPECT_LT(map.ColourLimit(), c.highest);
    }
}

TEST(SurveyMapData, MisTieIsControlMinusSurveyReading) {
    const SurveyMapData data = CollectSurveyMapData(HandMadeSurvey(), nullptr, kTolerance);
    ASSERT_EQ(data.crossings.size(), 2u);
    EXPECT_FALSE(data.levelled);
    EXPECT_DOUBLE_EQ(data.crossings[0].before, 10);
    EXPECT_DOUBLE_EQ(data.crossings[1].before, 60);
    EXPECT_EQ(data.crossings[0].controlLine, 900);
    EXPECT_EQ(data.crossings[0].surveyLine, 1);
    EXPECT_DOUBLE_EQ(data.crossings[0].controlTime, 10100);
    EXPECT_DOUBLE_EQ(data.crossings[0].surveyTime, 3650);
    EXPECT_TRUE(std::isnan(data.crossings[0].after));
}

// Each crossing lands at its pixel in the colour of its value; the legend's bar runs from the
// colour of +limit at its top to that of -limit at its bottom; the crossing beyond the tolerance
// is ringed, the other not.
TEST(SurveyMap, CrossingsLandAtTheirPixelsInTheirColoursUnderALegendAndRings) {
    const SurveyMapData data = CollectSurveyMapData(HandMadeSurvey(), nullptr, kTolerance);
    const SurveyMap map(data);
    EXPECT_GE(map.ColourLimit(), 60);
    EXPECT_LT(map.ColourLimit(), 120);
    EXPECT_EQ(PanelsOf(data, true), MapPanels::BeforeAlone);

    const QImage image = Draw(map, MapPanels::BeforeAlone);
    const MapLayout layout = map.Layout(QRectF(image.rect()), MapPanels::BeforeAlone);
    ASSERT_EQ(layout.panels.size(), 1u);
    const QRectF panel = layout.panels[0];
    const MapView view = map.FitView(panel.size());
    // Equal scale, north up: x = 0 left of x = 400, the north end of line 1 above its south end.
    EXPECT_LT(MapPixel(panel, view, 0, 0).x(), MapPixel(panel, view, 400, 0).x());
    EXPECT_LT(MapPixel(panel, view, 0, 300).y(), MapPixel(panel, view, 0, -300).y());
    EXPECT_NEAR(MapPixel(panel, view, 0, 300).y() - MapPixel(panel, view, 0, -300).y(),
                MapPixel(panel, view, 0, 0).x() - MapPixel(panel, view, 600, 0).x(), 1e-9);

    for (const MapCrossing& c : data.crossings) {
        SCOPED_TRACE(c.before);
        const QPointF at = MapPixel(panel, view, c.x, c.y);
        EXPECT_TRUE(panel.contains(at));
        // Beside the centre, clear of the tracks through it.
        EXPECT_TRUE(ColourNear(image.pixelColor(at.toPoint() + QPoint(1, 1)),
                               MisTieColour(c.before, map.ColourLimit())));
        const QPointF ring = at + QPointF(5, 5);  // on the ring's radius, 7 px
        if (c.before > kTolerance)
            EXPECT_LT(DarkestNear(image, ring), 90);
        else
            EXPECT_GT(DarkestNear(image, ring), 180);
    }
    const QRectF bar = layout.colourBar;
    const int middle = static_cast<int>(bar.center().x());
    const int top = static_cast<int>(bar.top());
    const int bottom = top + static_cast<int>(bar.height()) - 1;
    EXPECT_TRUE(ColourNear(image.pixelColor(middle, top),
                           MisTieColour(map.ColourLimit(), map.ColourLimit()), 0));
    EXPECT_TRUE(ColourNear(image.pixelColor(middle, bottom),
                           MisTieColour(-map.ColourLimit(), map.ColourLimit()), 0));
    EXPECT_TRUE(ColourNear(image.pixelColor(bar.center().toPoint()), QColor(247, 247, 247), 12));

    // The one on top under the pointer, none beside.
    const QRectF area(image.rect());
    EXPECT_EQ(map.CrossingAt(MapPixel(panel, view, 400, 0) + QPointF(2, -1), area,
                             MapPanels::BeforeAlone, view),
              std::optional<std::size_t>(1));
    EXPECT_EQ(map.CrossingAt(MapPixel(panel, view, 200, 0), area, MapPanels::BeforeAlone, view),
              std::nullopt);
}

// Fitted, the survey keeps clear of the scale bar's box (bottom left, 36 px high) and of the
// north arrow (top right, 45 px), which are drawn over the panel.
TEST(SurveyMap, FittedSurveyClearsTheScaleBarAndTheNorthArrow) {
    const SurveyMap map(CollectSurveyMapData(HandMadeSurvey(), nullptr, kTolerance));
    for (const QSize size : {QSize(1000, 700), QSize(1600, 500), QSize(500, 900)}) {
        const QRectF panel =
            map.Layout(QRectF(QPointF(), QSizeF(size)), MapPanels::BeforeAlone).panels.at(0);
        const MapView view = map.FitView(panel.size());
        // The survey's lowest and highest points: the ends of its survey lines.
        EXPECT_LT(MapPixel(panel, view, 0, -300).y(), panel.bottom() - 36) << size.width();
        EXPECT_GT(MapPixel(panel, view, 400, 300).y(), panel.top() + 45) << size.width();
    }
}

// A crossing whose mis-tie is near 0 is near white: its rim still sets it apart from the white
// panel.
TEST(SurveyMap, DotOfANearZeroMisTieStandsOutFromThePanel) {
    auto survey = std::make_shared<LineSurvey>();
    survey->data = HandMadeLines(50000);  // mis-ties 0 and +50
    survey->crossings = FindCrossings(survey->data).crossings;
    const SurveyMapData data = CollectSurveyMapData(survey, nullptr, kTolerance);
    ASSERT_DOUBLE_EQ(data.crossings.at(0).before, 0);
    const SurveyMap map(data);
    const QImage image = Draw(map, MapPanels::BeforeAlone);
    const QRectF panel = map.Layout(QRectF(image.rect()), MapPanels::BeforeAlone).panels.at(0);
    const QPointF at = MapPixel(panel, map.FitView(panel.size()), 0, 0);
    // On the rim (radius 3.5 px), off the tracks through the centre.
    const int rim = std::min({DarkestNear(image, at + QPointF(2.5, 2.5), 0),
                              DarkestNear(image, at + QPointF(-2.5, 2.5), 0),
                              DarkestNear(image, at + QPointF(2.5, -2.5), 0)});
    EXPECT_LT(rim, 232);
}

// A crossing just inside the panel's edge shows in its colour even when one of a larger mis-tie
// lies just beyond the edge, within the reach of its ring.
TEST(SurveyMap, DotAtThePanelsEdgeIsNotHiddenByOneBeyondIt) {
    LineData lines = HandMadeLines();  // mis-ties +10 at x = 0, +60 at x = 400
    // A third survey line at x = 404 reading 49900: a mis-tie of +110, drawn over the others.
    const std::size_t begin = lines.points.size();
    lines.points.push_back({404, -300, 8000, 49900});
    lines.points.push_back({404, 300, 8100, 49900});
    lines.lines.push_back({3, false, begin, lines.points.size()});
    auto survey = std::make_shared<LineSurvey>();
    survey->data = lines;
    survey->crossings = FindCrossings(survey->data).crossings;
    const SurveyMapData data = CollectSurveyMapData(survey, nullptr, 1000);
    ASSERT_EQ(data.crossings.size(), 3u);
    const SurveyMap map(data);

    QImage image(1000, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    const MapLayout layout = map.Layout(QRectF(image.rect()), MapPanels::BeforeAlone);
    const QRectF panel = layout.panels.at(0);
    // One unit a pixel, x = 400 on the panel's last pixel column, x = 404 four pixels beyond.
    MapView view{0, 0, 1};
    view.centreX = 400 - (panel.right() - 1.5 - panel.center().x());
    QPainter painter(&image);
    map.Render(painter, QRectF(image.rect()), MapPanels::BeforeAlone, view);
    painter.end();

    const QPointF inside = MapPixel(panel, view, 400, 0);
    ASSERT_TRUE(panel.contains(inside));
    ASSERT_FALSE(panel.contains(MapPixel(panel, view, 404, 0)));
    EXPECT_TRUE(ColourNear(image.pixelColor(inside.toPoint() + QPoint(-1, 1)),
                           MisTieColour(60, map.ColourLimit()), 12));
}

// Two points far off the view share a clamped pixel but not a place: the second is kept, so the
// track from it into the view runs where it should.
TEST(TrackReducerTest, PointsFarOffTheViewAreNotMergedByTheirClampedPixel) {
    QPolygonF out;
    TrackReducer reducer(out);
    const QPointF far(-3e9, -2e9);
    for (const QPointF p : {QPointF(-5e9, -5e9), far, QPointF(10, 10)}) reducer.Add(p);
    reducer.Finish();
    EXPECT_TRUE(out.contains(far)) << out.size();
}

// After the levelling the picture is the one before with every mis-tie shifted by the corrections
// of its two lines, side by side on one colour scale; a crossing the levelled data lost has no
// after.
TEST(SurveyMap, AfterViewIsTheBeforeViewShiftedByTheCorrections) {
    const std::shared_ptr<const LineSurvey> survey = HandMadeSurvey();
    // The control line corrected by +5 nT, the survey lines by -20 and +30 (levelled = read -
    // correction).
    LineData levelledLines = survey->data;
    const double correction[] = {-20, 30, 5};
    for (std::size_t run = 0; run < levelledLines.lines.size(); ++run)
        for (std::size_t p = levelledLines.lines[run].begin; p < levelledLines.lines[run].end; ++p)
            levelledLines.points[p].reading -= correction[run];
    const std::vector<Crossing> levelled = FindCrossings(levelledLines).crossings;
    const SurveyMapData data = CollectSurveyMapData(survey, &levelled, kTolerance);
    ASSERT_TRUE(data.levelled);
    EXPECT_DOUBLE_EQ(data.crossings[0].after, 10 - (5 - -20));
    EXPECT_DOUBLE_EQ(data.crossings[1].after, 60 - (5 - 30));
    EXPECT_EQ(PanelsOf(data, false), MapPanels::BeforeAndAfter);
    EXPECT_EQ(PanelsOf(data, true), MapPanels::AfterAlone);

    const SurveyMap map(data);
    const QImage image = Draw(map, MapPanels::BeforeAndAfter, {1600, 700});
    const MapLayout layout = map.Layout(QRectF(image.rect()), MapPanels::BeforeAndAfter);
    ASSERT_EQ(layout.panels.size(), 2u);
    EXPECT_EQ(layout.panels[0].size(), layout.panels[1].size());
    const MapView view = map.FitView(layout.panels[0].size());
    for (const MapCrossing& c : data.crossings) {
        const QPointF before = MapPixel(layout.panels[0], view, c.x, c.y);
        const QPointF after = MapPixel(layout.panels[1], view, c.x, c.y);
        EXPECT_DOUBLE_EQ(after.y(), before.y());
        EXPECT_DOUBLE_EQ(after.x() - before.x(), layout.panels[1].left() - layout.panels[0].left());
        EXPECT_TRUE(ColourNear(image.pixelColor(before.toPoint() + QPoint(1, 1)),
                               MisTieColour(c.before, map.ColourLimit())));
        EXPECT_TRUE(ColourNear(image.pixelColor(after.toPoint() + QPoint(1, 1)),
                               MisTieColour(c.after, map.ColourLimit())));
    }
    // One scale for both: set by the largest of before and after.
    EXPECT_GE(map.ColourLimit(), 85);

    // The second crossing lost after the levelling: no after, and none drawn there.
    const std::vector<Crossing> lost(levelled.begin(), levelled.begin() + 1);
    const SurveyMapData partial = CollectSurveyMapData(survey, &lost, kTolerance);
    EXPECT_DOUBLE_EQ(partial.crossings[0].after, -15);
    EXPECT_TRUE(std::isnan(partial.crossings[1].after));
    const SurveyMap partialMap(partial);
    const QImage afterAlone = Draw(partialMap, MapPanels::AfterAlone);
    const MapLayout alone = partialMap.Layout(QRectF(afterAlone.rect()), MapPanels::AfterAlone);
    const MapView aloneView = partialMap.FitView(alone.panels[0].size());
    EXPECT_TRUE(ColourNear(
        afterAlone.pixelColor(MapPixel(alone.panels[0], aloneView, 0, 0).toPoint() + QPoint(1, 1)),
        MisTieColour(-15, partialMap.ColourLimit())));
    EXPECT_FALSE(
        ColourNear(afterAlone.pixelColor(MapPixel(alone.panels[0], aloneView, 400, 0).toPoint() +
                                         QPoint(1, 1)),
                   MisTieColour(60, partialMap.ColourLimit()), 30));
}

// The largest mis-ties stay on top: of two crossings at one spot, the larger one's colour shows.
TEST(SurveyMap, LargestMisTieIsDrawnOnTop) {
    auto survey = std::make_shared<LineSurvey>();
    survey->file = "twice.xyz";
    survey->data = HandMadeLines();
    survey->crossings = FindCrossings(survey->data).crossings;
    // The second crossing moved onto the first one's spot, and the first given the larger value.
    survey->crossings[1].x = survey->crossings[0].x;
    survey->crossings[1].y = survey->crossings[0].y;
    survey->crossings[0].control.reading = 50100;  // +100 against +60
    const SurveyMapData data = CollectSurveyMapData(survey, nullptr, kTolerance);
    const SurveyMap map(data);
    const QImage image = Draw(map, MapPanels::BeforeAlone);
    const MapLayout layout = map.Layout(QRectF(image.rect()), MapPanels::BeforeAlone);
    const QPointF at = MapPixel(layout.panels[0], map.FitView(layout.panels[0].size()), 0, 0);
    EXPECT_TRUE(ColourNear(image.pixelColor(at.toPoint() + QPoint(1, 1)),
                           MisTieColour(100, map.ColourLimit())));
}

// Awkward surveys still draw: one point, gaps everywhere, a line of one place, huge coordinates.
TEST(SurveyMap, AwkwardSurveysDrawWithoutFailing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<LinePoint>> cases = {
        {{5, 5, 0, 1}},
        {{nan, 5, 0, 1}, {5, nan, 0, 1}},
        {{7, 7, 0, 1}, {7, 7, 10, 2}, {7, 7, 20, 3}},
        {{-1e150, -1e150, 0, 1}, {1e150, 1e150, 10, 2}},
    };
    for (const auto& points : cases) {
        auto survey = std::make_shared<LineSurvey>();
        survey->data.points = points;
        survey->data.lines.push_back({1, false, 0, points.size()});
        const SurveyMapData data = CollectSurveyMapData(survey, nullptr, kTolerance);
        const SurveyMap map(data);
        const QImage image = Draw(map, MapPanels::BeforeAlone);
        EXPECT_FALSE(image.isNull());
        const MapView view = map.FitView({500, 400});
        EXPECT_TRUE(std::isfinite(view.unitsPerPixel) && view.unitsPerPixel > 0);
        EXPECT_GE(SurveyMapSize(map, MapPanels::BeforeAlone).height(), 500);
    }
}

// A dense track comes down to the vertices its pixels need, and stays within about a pixel of
// every point it was given: a long straight run to its ends, a circle to a polygon of it.
TEST(TrackReducer, KeepsWhatThePixelsShow) {
    const struct {
        const char* name;
        std::function<QPointF(double)> at;  // t from 0 to 1
        int mostKept;
    } cases[] = {
        {"straight", [](double t) { return QPointF(10 + 800 * t, 20 + 300 * t); }, 2},
        {"circle",
         [](double t) {
             return QPointF(300 + 100 * std::cos(6.283185307 * t),
                            300 + 100 * std::sin(6.283185307 * t));
         },
         120},
        {"back and forth", [](double t) { return QPointF(t < 0.5 ? 800 * t : 800 * (1 - t), 50); },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kPoints = 100000;
        QPolygonF kept;
        TrackReducer reducer(kept);
        std::vector<QPointF> given;
        for (int i = 0; i <= kPoints; ++i) {
            given.push_back(c.at(static_cast<double>(i) / kPoints));
            reducer.Add(given.back());
        }
        reducer.Finish();
        EXPECT_LE(kept.size(), c.mostKept);
        ASSERT_GE(kept.size(), 2);
        EXPECT_EQ(kept.front(), given.front());
        double farthest = 0;
        for (const QPointF& p : given) {
            double nearest = HUGE_VAL;
            for (int k = 0; k + 1 < kept.size(); ++k) {
                const QPointF a = kept[k];
                const QPointF d = kept[k + 1] - a;
                const double length2 = QPointF::dotProduct(d, d);
                const double t =
                    length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0;
                const QPointF off = p - (a + t * d);
                nearest = std::min(nearest, std::hypot(off.x(), off.y()));
            }
            farthest = std::max(farthest, nearest);
        }
        EXPECT_LT(farthest, 1.5);
    }
}

// The pixels of `image` within `area` that have the colour of the survey tracks.
std::vector<QPoint> TrackPixels(const QImage& image, const QRectF& area) {
    std::vector<QPoint> pixels;
    for (int y = static_cast<int>(area.top()) + 1; y < static_cast<int>(area.bottom()); ++y)
        for (int x = static_cast<int>(area.left()) + 1; x < static_cast<int>(area.right()); ++x)
            if (image.pixel(x, y) == qRgb(165, 165, 165)) pixels.emplace_back(x, y);
    return pixels;
}

// A dense winding line drawn through the reduced tracks, at the whole survey (from the coarse
// copy) and zoomed in (from the line data), covers the pixels that every one of its points
// drawn would, each within a pixel of one of those.
TEST(SurveyMap, ReducedTracksDrawWhatEveryPointWould) {
    auto survey = std::make_shared<LineSurvey>();
    survey->file = "winding.xyz";
    constexpr int kPoints = 200000;
    for (int i = 0; i < kPoints; ++i) {
        const double t = static_cast<double>(i) / kPoints;
        survey->data.points.push_back(
            {1000 * t, 150 * std::sin(12 * t) + 20 * std::sin(90 * t), 10.0 * i, 50000});
    }
    survey->data.lines.push_back({1, false, 0, survey->data.points.size()});
    const SurveyMapData data = CollectSurveyMapData(survey, nullptr, kTolerance);
    const SurveyMap map(data);
    const QRectF area(0, 0, 1000, 700);
    const MapLayout layout = map.Layout(area, MapPanels::BeforeAlone);
    const QRectF panel = layout.panels[0];
    const MapView whole = map.FitView(panel.size());
    const MapView zoomed{600, 20, whole.unitsPerPixel / 8};
    for (const MapView& view : {whole, zoomed}) {
        SCOPED_TRACE(view.unitsPerPixel);
        QImage reduced(area.size().toSize(), QImage::Format_RGB32);
        reduced.fill(Qt::white);
        QPainter painter(&reduced);
        map.Render(painter, area, MapPanels::BeforeAlone, view);
        painter.end();

        QImage every(area.size().toSize(), QImage::Format_RGB32);
        every.fill(Qt::white);
        QPainter direct(&every);
        direct.setClipRect(panel);
        direct.setPen(QPen(QColor(165, 165, 165), 1.0));
        QPolygonF all;
        for (const LinePoint& p : survey->data.points) all.append(MapPixel(panel, view, p.x, p.y));
        direct.drawPolyline(all);
        direct.end();

        // Pixels of one drawing of the track with none of the other's within a pixel.
        const auto apart = [&](const QImage& from, const QImage& to) {
            std::size_t count = 0;
            for (const QPoint& p : TrackPixels(from, panel)) {
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = to.pixel(p + QPoint(dx, dy)) == qRgb(165, 165, 165);
                count += near ? 0 : 1;
            }
            return count;
        };
        const std::size_t want = TrackPixels(every, panel).size();
        ASSERT_GT(want, 300u);
        EXPECT_LE(apart(every, reduced), want / 100);
        EXPECT_LE(apart(reduced, every), want / 100);
    }
}

// The map files: a PNG of the map's size, an SVG drawing with its title, no other name; a write
// that fails leaves the file that was there and nothing beside it.
TEST(SurveyMapFile, WritesPngOrSvgWholeOrNothing) {
    const SurveyMapData data = CollectSurveyMapData(HandMadeSurvey(), nullptr, kTolerance);
    const SurveyMap map(data);
    TempDir dir;
    SaveSurveyMap(map, MapPanels::BeforeAlone, dir / "map.png");
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString((dir / "map.png").string()), "PNG"));
    EXPECT_EQ(png.size(), SurveyMapSize(map, MapPanels::BeforeAlone));
    EXPECT_EQ(png.width(), 1200);

    SaveSurveyMap(map, MapPanels::BeforeAlone, dir / "map.SVG", {}, {800, 600});
    const std::string svg = ReadFileBytes(dir / "map.SVG");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Карта съёмки"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 800 600\""), std::string::npos);

    EXPECT_EQ(ErrorMessageOf([&] { SaveSurveyMap(map, MapPanels::BeforeAlone, dir / "map.txt"); }),
              kNotAPictureName + (dir / "map.txt").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "map.txt"));

    WriteFileBytes(dir / "old.png", "an older picture");
    FileFaults::Arm(FileFaults::Kind::DiskFullFrom, 1);
    const std::string message =
        ErrorMessageOf([&] { SaveSurveyMap(map, MapPanels::BeforeAlone, dir / "old.png"); });
    FileFaults::Disarm();
    EXPECT_NE(message.find("Stream write error"), std::string::npos) << message;
    EXPECT_EQ(ReadFileBytes(dir / "old.png"), "an older picture");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find("kraneol-new"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace kraneol::test
