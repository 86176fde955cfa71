#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "data/output_target.h"
#include "survey_map_data.h"

class QPainter;

namespace kraneol {

// The panels of a map: the mis-ties before the levelling and after it side by side, after alone,
// or before alone (all there is before a levelling).
enum class MapPanels { BeforeAndAfter, AfterAlone, BeforeAlone };

// What `data` can show: before alone without a levelling; otherwise both, or after alone when
// `afterAlone`.
MapPanels PanelsOf(const SurveyMapData& data, bool afterAlone);

// The part of the survey in sight: the survey's point at the middle of each panel and the survey
// units a pixel spans, the same across and up (north is up).
struct MapView {
    double centreX = 0;
    double centreY = 0;
    double unitsPerPixel = 1;
};

// Where the parts of a map drawn into an area lie: the title, each panel's plot (the axes'
// labels outside it), and the colour bar of the legend (its top is +ColourLimit, its bottom
// -ColourLimit).
struct MapLayout {
    QRectF title;
    std::vector<QRectF> panels;
    QRectF colourBar;
};

// The colour of a mis-tie of `value` nT on a diverging blue-white-red scale (ColorBrewer's RdBu,
// safe for colour-blind readers) from -limit (dark blue) through 0 (near white) to +limit (dark
// red); values beyond either end take its colour.
QColor MisTieColour(double value, double limit);

// The pixel of the survey point (x, y) in `panel` seen through `view`, and back.
QPointF MapPixel(const QRectF& panel, const MapView& view, double x, double y);
QPointF MapPoint(const QRectF& panel, const MapView& view, const QPointF& pixel);

// The survey map of some data, for drawing again and again (the window redraws at each zoom):
// what depends on the data alone (each line's bounds, the order of the crossings, the colour
// scale) is worked out once, when it is made. `data` must outlive it.
class SurveyMap {
public:
    explicit SurveyMap(const SurveyMapData& data);

    const SurveyMapData& Data() const { return data_; }
    // The end of the colour scale, nT: about the largest mis-tie before or after (the 99th
    // percentile, so that a few blunders do not wash out the rest), rounded up to a round value.
    double ColourLimit() const { return colourLimit_; }

    MapLayout Layout(const QRectF& area, MapPanels panels) const;
    // The view that shows the whole survey in a panel of this size.
    MapView FitView(const QSizeF& panel) const;
    // The survey's height over its width (1 when it has no width).
    double ShapeRatio() const;

    // Draws the map into `area`: the title, each panel with the survey lines as thin tracks, the
    // control lines thicker in another colour, the crossings as dots coloured by their mis-tie
    // (the largest on top), ringed beyond the tolerance, axes and a scale bar in the survey's
    // units and a north arrow; then the legend. Tracks are reduced to what the pixels show.
    void Render(QPainter& painter, const QRectF& area, MapPanels panels, const MapView& view) const;

    // The crossing drawn at `pixel` (the one on top), or none.
    std::optional<std::size_t> CrossingAt(const QPointF& pixel, const QRectF& area,
                                          MapPanels panels, const MapView& view) const;

private:
    struct Bounds {
        double left, bottom, right, top;
    };
    // The tracks of the lines in sight, reduced, in the pixels of a panel: runs (start, count)
    // of `points`, of the survey lines and of the control lines.
    struct Tracks {
        QPolygonF points;
        std::vector<std::pair<std::size_t, std::size_t>> survey;
        std::vector<std::pair<std::size_t, std::size_t>> control;
    };
    // The dots' colours come in this many steps from -ColourLimit to +ColourLimit.
    static constexpr int kColourLevels = 1024;

    Tracks ReduceTracks(const QRectF& panel, const MapView& view) const;
    void DrawTracks(QPainter& painter, const Tracks& tracks) const;
    // `tracks` were reduced for a panel `offset` away from this one.
    void RenderPanel(QPainter& painter, const QRectF& panel, bool after, const MapView& view,
                     const Tracks& tracks, QPointF offset) const;
    int Level(double misTie) const;
    double LevelValue(int level) const;
    const QImage& DotSprite(int level) const;
    const QImage& RingSprite() const;
    void RenderCrossings(QPainter& painter, const QRectF& panel, bool after,
                         const MapView& view) const;
    void RenderLegend(QPainter& painter, const MapLayout& layout, const QRectF& area) const;
    // A crossing as a dot of one view.
    struct Dot {
        double x;
        double y;
        double misTie;
        std::uint32_t crossing;  // its index in the data
    };
    const std::vector<Dot>& Dots(bool after) const { return after ? afterDots_ : beforeDots_; }
    // A part of a line between gaps in the coarse copy of the tracks: coarsePoints_[start,
    // start + count) of line data run `line`.
    struct CoarseRun {
        std::size_t line;
        std::size_t start;
        std::size_t count;
    };
    // The coarse copy has this many of its units across the survey's diagonal, and serves views
    // of at least kCoarseView of its units a pixel.
    static constexpr double kCoarseResolution = 16000;
    static constexpr double kCoarseView = 4;
    void ReduceWholeTracks();
    Tracks ReduceCoarseTracks(const QRectF& panel, const MapView& view) const;

    const SurveyMapData& data_;
    std::vector<Bounds> lineBounds_;  // of each line's valid points; empty bounds: none
    std::optional<Bounds> extent_;
    // The crossings by growing |mis-tie|, before and after (those with one only): the order
    // they are drawn in.
    std::vector<Dot> beforeDots_;
    std::vector<Dot> afterDots_;
    // The tracks of the whole survey reduced once, in units of coarseUnit_ from the survey's
    // lower left corner, for the views that show much of it; none (coarseUnit_ 0) when that
    // would not save much.
    double coarseUnit_ = 0;
    QPolygonF coarsePoints_;
    std::vector<CoarseRun> coarseRuns_;
    double colourLimit_ = 1;
    // Drawn when first needed.
    mutable std::vector<QImage> dotSprites_ = std::vector<QImage>(kColourLevels);
    mutable QImage ringSprite_;
};

// The size in pixels at which the map is written to a file: 2000 pixels wide with two panels,
// 1200 with one, and as high as the survey's shape asks, between 500 and 1500.
QSize SurveyMapSize(const SurveyMap& map, MapPanels panels);

// The map title, also its caption as a file.
QString SurveyMapTitle();

// Writes the map, the whole survey in sight, to `path` as SavePicture does (PNG or SVG), at
// `size` or, when empty, at SurveyMapSize. The file the map's line data came from is kept besides
// `kept` (CheckOutputTarget: "Cannot create file <full name>: it is <line data>, the survey's line
// data").
void SaveSurveyMap(const SurveyMap& map, MapPanels panels, const std::filesystem::path& path,
                   std::vector<KeptFile> kept = {}, QSize size = {});

}  // namespace kraneol
