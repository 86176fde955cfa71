#pragma once

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "colour_scale.h"
#include "crossing_dots.h"
#include "data/output_target.h"
#include "map_field.h"
#include "map_tracks.h"
#include "map_view.h"
#include "survey_map_data.h"

class QPainter;

namespace kraneol {

// The panels of a map: the mis-ties before the levelling and after it side by side, after alone,
// or before alone (all there is before a levelling).
enum class MapPanels { BeforeAndAfter, AfterAlone, BeforeAlone };

// What `data` can show: before alone without a levelling; otherwise both, or after alone when
// `afterAlone`.
MapPanels PanelsOf(const SurveyMapData& data, bool afterAlone);

// Where the parts of a map drawn into an area lie: the title, each panel's plot (the axes'
// labels outside it), the colour bar of the legend (its top is +ColourLimit, its bottom
// -ColourLimit) and, with a field under the tracks, the field's colour bar below the legend.
struct MapLayout {
    QRectF title;
    std::vector<QRectF> panels;
    QRectF colourBar;
    QRectF fieldBar;  // empty without a field
};

// The colour of a mis-tie of `value` nT: DivergingColour.
inline QColor MisTieColour(double value, double limit) { return DivergingColour(value, limit); }

// The survey map of some data, for drawing again and again (the window redraws at each zoom):
// what depends on the data alone (each line's bounds, the order of the crossings, the colour
// scale) is worked out once, when it is made. `data` must outlive it.
class SurveyMap {
public:
    explicit SurveyMap(const SurveyMapData& data);

    const SurveyMapData& Data() const { return data_; }
    // The end of the colour scale, nT: about the largest mis-tie before or after (the 99th
    // percentile, so that a few blunders do not wash out the rest), rounded up to a round value.
    double ColourLimit() const { return dotImages_.Scale().Limit(); }

    // The panels are where they are with a field or without; the legend makes room for its bar.
    MapLayout Layout(const QRectF& area, MapPanels panels, const MapField* field = nullptr) const;
    // The view that shows the whole survey in a panel of this size.
    MapView FitView(const QSizeF& panel) const;
    // The survey's height over its width (1 when it has no width).
    double ShapeRatio() const;

    // Draws the map into `area`: the title, each panel with the survey lines as thin tracks, the
    // control lines thicker in another colour, the crossings as dots coloured by their mis-tie
    // (the largest on top), ringed beyond the tolerance, axes and a scale bar in the survey's
    // units and a north arrow; then the legend. Tracks are reduced to what the pixels show. With
    // `field`, each panel shows it under the tracks, and the legend its colour bar.
    void Render(QPainter& painter, const QRectF& area, MapPanels panels, const MapView& view,
                const MapField* field = nullptr) const;

    // The crossing drawn at `pixel` (the one on top), or none.
    std::optional<std::size_t> CrossingAt(const QPointF& pixel, const QRectF& area,
                                          MapPanels panels, const MapView& view) const;

private:
    void RenderPanel(QPainter& painter, const QRectF& panel, bool after, const MapView& view,
                     const ReducedTracks& tracks, QPointF offset, const MapField* field) const;
    const CrossingDots& Dots(bool after) const { return after ? afterDots_ : beforeDots_; }

    const SurveyMapData& data_;
    MapTracks tracks_;
    CrossingDots beforeDots_;
    CrossingDots afterDots_;
    // On the colour scale of the mis-ties, from -ColourLimit to +ColourLimit.
    DotImages dotImages_;
};

// The size in pixels at which the map is written to a file: 2000 pixels wide with two panels,
// 1200 with one, and as high as the survey's shape asks, between 500 and 1500.
QSize SurveyMapSize(const SurveyMap& map, MapPanels panels);

// The map title, also its caption as a file.
QString SurveyMapTitle();

// Writes the map, the whole survey in sight, to `path` as SavePicture does (PNG or SVG), at
// `size` or, when empty, at SurveyMapSize, with `field` under its tracks when given. The file the
// map's line data came from is kept besides `kept` (CheckOutputTarget: "Cannot create file <full
// name>: it is <line data>, the survey's line data").
void SaveSurveyMap(const SurveyMap& map, MapPanels panels, const std::filesystem::path& path,
                   std::vector<KeptFile> kept = {}, QSize size = {},
                   const MapField* field = nullptr);

}  // namespace kraneol
