/*
 * Draws the survey map as one or two panels with a legend, finds the crossing under a pixel and
 * saves the map as a picture. Layout divides the area, and drawing, hit testing and saving all
 * take their rectangles from it, so they agree on where a panel lies. A MapView, fitted by FitView
 * or given by the caller, ties survey units to panel pixels. Render reduces the tracks once and
 * RenderPanel stacks axes, field, tracks, dots and decorations in that order.
 */
#include "survey_map.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <system_error>

#include "data/full_file_name.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "map_furniture.h"
#include "plot_axis.h"
#include "plot_file.h"
#include "plot_font.h"
#include "survey_map_legend.h"
#include "survey_map_style.h"

namespace kraneol {
namespace {

using namespace map_style;

// Sizes in pixels.
constexpr double kTitleHeight = 30;
constexpr double kPanelTitleHeight = 22;
// Taken from the left of each panel's column, while kAxisLabelHeight is taken once below the
// panels.
constexpr double kAxisLabelWidth = 70;
constexpr double kAxisLabelHeight = 26;
constexpr double kPanelGap = 16;
// Applied on both sides, so a fitted view spans 1 + 2 * 0.04 = 1.08 times the extent.
constexpr double kFitMargin = 0.04;  // of the survey's extent, round it when fitted
// Above and below the fitted survey, room for the scale bar (bottom left) and the north arrow
// (top right), which are drawn over the panel: pixels.
constexpr double kDecorationHeight = 40;

const QColor kGrid(232, 232, 232);

// Pools the mis-ties before and after into one limit, so that a colour means the same value in
// both panels.
double ColourLimitOf(const CrossingDots& before, const CrossingDots& after) {
    std::vector<double> magnitudes;
    before.AddMagnitudes(magnitudes);
    after.AddMagnitudes(magnitudes);
    return RobustColourLimit(std::move(magnitudes));
}

// "После выравнивания" says by which levelling when the data know it.
void DrawPanelTitle(QPainter& painter, const QRectF& panel, bool after,
                    const std::string& levelledBy) {
    painter.setFont(PlotFont(14, true));
    painter.setPen(kInk);
    const QString title =
        !after ? Text(Translated("SurveyMap", "До выравнивания"))
        : levelledBy.empty()
            ? Text(Translated("SurveyMap", "После выравнивания"))
            : QString::fromStdString(
                  FilledText(Translated("SurveyMap", "После выравнивания: %1"), {levelledBy}));
    // Written in the strip just above the panel, which Layout leaves free by starting the panels
    // kPanelTitleHeight below the map's title.
    painter.drawText(
        QRectF(panel.left(), panel.top() - kPanelTitleHeight, panel.width(), kPanelTitleHeight),
        Qt::AlignLeft | Qt::AlignVCenter, title);
}

// Fills the panel white and draws the axes: ticks of the part in sight, labelled outside the
// panel, a grid inside.
void DrawAxes(QPainter& painter, const QRectF& panel, const MapView& view) {
    painter.setFont(PlotFont(11));
    const QPointF low = MapPoint(panel, view, panel.bottomLeft());
    const QPointF high = MapPoint(panel, view, panel.topRight());
    // About one step per 140 pixels across and per 90 up, but no fewer than two asked for: a panel
    // 700 pixels wide asks for 5.
    const PlotAxis xAxis =
        NiceAxis(low.x(), high.x(), std::max(2, static_cast<int>(panel.width() / 140)));
    const PlotAxis yAxis =
        NiceAxis(low.y(), high.y(), std::max(2, static_cast<int>(panel.height() / 90)));
    // Covers whatever lay in the panel, so the axes must come before the field and the tracks.
    painter.fillRect(panel, Qt::white);
    for (const double x : Ticks(xAxis)) {
        // The pixel's x does not depend on the survey's y, so 0 stands in for it; the loop over y
        // does likewise.
        const double px = MapPixel(panel, view, x, 0).x();
        // NiceAxis widens its range to whole steps, so the end ticks may fall outside the panel.
        if (px < panel.left() || px > panel.right()) continue;
        painter.setPen(kGrid);
        painter.drawLine(QPointF(px, panel.top()), QPointF(px, panel.bottom()));
        painter.setPen(kInk);
        painter.drawLine(QPointF(px, panel.bottom()), QPointF(px, panel.bottom() + 4));
        painter.drawText(QRectF(px - 60, panel.bottom() + 5, 120, 16),
                         Qt::AlignHCenter | Qt::AlignTop, Number(x, xAxis.decimals));
    }
    for (const double y : Ticks(yAxis)) {
        const double py = MapPixel(panel, view, 0, y).y();
        if (py < panel.top() || py > panel.bottom()) continue;
        painter.setPen(kGrid);
        painter.drawLine(QPointF(panel.left(), py), QPointF(panel.right(), py));
        painter.setPen(kInk);
        painter.drawLine(QPointF(panel.left() - 4, py), QPointF(panel.left(), py));
        painter.drawText(QRectF(panel.left() - kAxisLabelWidth, py - 8, kAxisLabelWidth - 6, 16),
                         Qt::AlignRight | Qt::AlignVCenter, Number(y, yAxis.decimals));
    }
}

// Leaves its pen, brush and antialiasing hint set on the painter; RenderPanel calls it between
// save and restore.
void DrawTracks(QPainter& painter, const ReducedTracks& tracks) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Control lines go second, so that they lie over the survey lines.
    for (const bool control : {false, true}) {
        painter.setPen(QPen(control ? kControlTrack : kSurveyTrack, control ? 2.5 : 1.0));
        for (const auto& [start, count] : control ? tracks.control : tracks.survey)
            painter.drawPolyline(tracks.points.constData() + start, static_cast<int>(count));
    }
}

}  // namespace

MapPanels PanelsOf(const SurveyMapData& data, bool afterAlone) {
    // Without a levelling there is nothing to show after it, so `afterAlone` is ignored.
    if (!data.levelled) return MapPanels::BeforeAlone;
    return afterAlone ? MapPanels::AfterAlone : MapPanels::BeforeAndAfter;
}

// The order of the members matters: the colour limit given to dotImages_ is computed from both
// sets of dots, which must be built first. tracks_ keeps a reference to the survey's line data, so
// the survey must live as long as the map.
SurveyMap::SurveyMap(const SurveyMapData& data)
    : data_(data),
      tracks_(data.survey->data, data.survey->crossing.maxSegmentLength),
      beforeDots_(data.crossings, false),
      afterDots_(data.crossings, true),
      dotImages_(DivergingScale(ColourLimitOf(beforeDots_, afterDots_))) {}

// Works from the outside in: title on top, legend column on the right, then equal columns for the
// panels. Render counts on the panels having one size, since it reuses the first one's tracks for
// the second.
MapLayout SurveyMap::Layout(const QRectF& area, MapPanels panels, const MapField* field) const {
    MapLayout layout;
    layout.title = QRectF(area.left() + kMargin, area.top() + kMargin, area.width() - 2 * kMargin,
                          kTitleHeight);
    const int count = panels == MapPanels::BeforeAndAfter ? 2 : 1;
    const double top = layout.title.bottom() + kPanelTitleHeight;
    const double bottom = area.bottom() - kMargin - kAxisLabelHeight;
    const double right = area.right() - kMargin - kLegendWidth;
    const double columnWidth = (right - area.left() - kMargin) / count;
    for (int i = 0; i < count; ++i) {
        const double left = area.left() + kMargin + i * columnWidth + kAxisLabelWidth;
        // Each column gives up the axis labels on its left and the gap on its right.
        const double width = columnWidth - kAxisLabelWidth - kPanelGap;
        // At least one pixel each way, so that a tiny area never yields an empty or inverted
        // panel.
        layout.panels.emplace_back(left, top, std::max(width, 1.0), std::max(bottom - top, 1.0));
    }
    if (field == nullptr) {
        // Half the panel's height within limits: 400 pixels give a bar of 200, 1000 give 320 and
        // 100 give 60.
        const double barHeight = std::clamp((bottom - top) * 0.5, 60.0, 320.0);
        layout.colourBar = QRectF(right + 24, top + 24, 22, barHeight);
        return layout;
    }
    // The mis-ties' bar shorter; below the marks of the legend, the field's.
    const double barHeight = std::clamp((bottom - top) * 0.3, 60.0, 220.0);
    layout.colourBar = QRectF(right + 24, top + 24, 22, barHeight);
    // Room for the field's caption (two lines) and its bar's title.
    const double fieldTop = layout.colourBar.bottom() + kLegendMarksHeight + 80;
    // Runs down to the panels' bottom but keeps at least 60 pixels, so in a low area it may reach
    // beyond it.
    layout.fieldBar = QRectF(right + 24, fieldTop, 22, std::max(60.0, bottom - fieldTop));
    return layout;
}

double SurveyMap::ShapeRatio() const {
    const std::optional<MapBounds>& extent = tracks_.Extent();
    // Avoids dividing by zero for a survey without valid points or one running exactly north to
    // south.
    if (!extent || extent->right <= extent->left) return 1;
    return (extent->top - extent->bottom) / (extent->right - extent->left);
}

MapView SurveyMap::FitView(const QSizeF& panel) const {
    const std::optional<MapBounds>& extent = tracks_.Extent();
    // No valid points: the default view, centred on (0, 0) at one unit a pixel.
    if (!extent) return {};
    const double width = extent->right - extent->left;
    const double height = extent->top - extent->bottom;
    MapView view;
    view.centreX = extent->left + width / 2;
    view.centreY = extent->bottom + height / 2;
    // The direction that needs more units a pixel decides, so the whole survey fits. A survey of
    // 4000 by 1600 units in a panel of 1000 by 880 pixels needs 4000 / 1000 = 4 across and 1600 /
    // (880 - 80) = 2 up; 4 wins, and the margin makes it 4.32.
    const double scale = std::max(width / std::max(panel.width(), 1.0),
                                  height / std::max(panel.height() - 2 * kDecorationHeight, 1.0)) *
                         (1 + 2 * kFitMargin);
    // A survey that is a single point gives a scale of 0, by which MapPixel would divide.
    view.unitsPerPixel = scale > 0 && std::isfinite(scale) ? scale : 1;
    return view;
}

void SurveyMap::Render(QPainter& painter, const QRectF& area, MapPanels panels, const MapView& view,
                       const MapField* field) const {
    const MapLayout layout = Layout(area, panels, field);
    painter.save();
    painter.setPen(kInk);
    painter.setFont(PlotFont(17, true));
    painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter,
                     SurveyMapTitle() + QStringLiteral(": ") +
                         QString::fromStdString(PathText(data_.survey->file.filename())));
    // The panels are of one size and show one part of the survey: the tracks are reduced once.
    const ReducedTracks tracks = tracks_.Reduce(layout.panels.front(), view);
    for (std::size_t i = 0; i < layout.panels.size(); ++i) {
        // Index 1 exists only when both panels are shown, and it is the one after levelling.
        const bool after = panels == MapPanels::AfterAlone || i == 1;
        // The tracks are in the first panel's pixels, so each panel also gets its distance from
        // the first: zero for the first itself.
        RenderPanel(painter, layout.panels[i], after, view, tracks,
                    layout.panels[i].topLeft() - layout.panels.front().topLeft(), field);
    }
    DrawSurveyMapLegend(painter, layout.colourBar, area, dotImages_.Scale(), data_.tolerance);
    if (field != nullptr) {
        // What the field is, above its bar and the bar's own title.
        const QRectF& bar = layout.fieldBar;
        painter.setPen(kInk);
        painter.setFont(PlotFont(11));
        painter.drawText(QRectF(bar.left() - 16, bar.top() - 70, kLegendWidth, 38),
                         Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, field->Caption());
        DrawFieldColourBar(painter, bar, field->Scale(),
                           FieldScaleTitle(field->Scale().ScaleKind()), kLegendWidth);
    }
    painter.restore();
}

void SurveyMap::RenderPanel(QPainter& painter, const QRectF& panel, bool after, const MapView& view,
                            const ReducedTracks& tracks, QPointF offset,
                            const MapField* field) const {
    DrawPanelTitle(painter, panel, after, data_.levelledBy);
    DrawAxes(painter, panel, view);
    if (field != nullptr) field->Render(painter, panel, view, after);

    painter.save();
    // Tracks reach a few pixels beyond the panel, and a line partly in sight is not cut by the
    // reduction. Intersecting keeps a clip the caller may have set.
    painter.setClipRect(panel, Qt::IntersectClip);
    painter.translate(offset);
    DrawTracks(painter, tracks);
    // Undone before the dots, which are placed from `panel` itself and would otherwise be shifted
    // twice.
    painter.translate(-offset);
    Dots(after).Render(painter, panel, view, dotImages_, data_.tolerance);
    DrawScaleBar(painter, panel, view.unitsPerPixel, ScaleUnit(data_.survey->data));
    DrawNorthArrow(painter, panel);
    painter.restore();

    // Drawn after the clip is lifted, so that the outer half of the frame's line is not cut off,
    // and last, so that it lies over the tracks and dots.
    painter.setPen(kFrame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(panel);
}

// `area`, `panels` and `view` must be those last given to Render, or the pixel is matched against
// dots drawn elsewhere.
std::optional<std::size_t> SurveyMap::CrossingAt(const QPointF& pixel, const QRectF& area,
                                                 MapPanels panels, const MapView& view) const {
    // No field is needed here, as it changes the legend's bars but not the panels.
    const MapLayout layout = Layout(area, panels);
    for (std::size_t i = 0; i < layout.panels.size(); ++i) {
        const QRectF& panel = layout.panels[i];
        if (!panel.contains(pixel)) continue;
        const bool after = panels == MapPanels::AfterAlone || i == 1;
        if (const auto crossing = Dots(after).At(pixel, panel, view)) return crossing;
    }
    return std::nullopt;
}

QSize SurveyMapSize(const SurveyMap& map, MapPanels panels) {
    const int width = panels == MapPanels::BeforeAndAfter ? 2000 : 1200;
    constexpr double kProbeHeight = 1000;
    // A trial layout of known height shows the panel's width and how much height goes to
    // everything round it. With a panel 900 wide, 120 pixels round it and a shape ratio of 0.5,
    // the map becomes 900 * 0.5 + 120 = 570 high.
    const QRectF panel = map.Layout(QRectF(0, 0, width, kProbeHeight), panels).panels.front();
    // As high as the survey's shape asks when it fills the panel's width.
    double height = panel.width() * map.ShapeRatio() + (kProbeHeight - panel.height());
    // Must precede the cast below, as converting a NaN to int is undefined.
    if (!std::isfinite(height)) height = kProbeHeight;
    return {width, static_cast<int>(std::clamp(height, 500.0, 1500.0))};
}

QString SurveyMapTitle() { return Text(Translated("SurveyMap", "Карта съёмки")); }

void SaveSurveyMap(const SurveyMap& map, MapPanels panels, const std::filesystem::path& path,
                   std::vector<KeptFile> kept, QSize size, const MapField* field) {
    // The user's survey is never replaced by its picture, whatever the caller keeps.
    kept.push_back({map.Data().survey->file, "the survey's line data"});
    if (size.isEmpty()) size = SurveyMapSize(map, panels);
    const MapLayout layout = map.Layout(QRectF(QPointF(0, 0), size), panels);
    // Fitted to the first panel, which serves both as they are equal. SavePicture hands the
    // renderer an area of this same size from (0, 0), so the view matches the layout Render works
    // out again.
    const MapView view = map.FitView(layout.panels.front().size());
    SavePicture(
        path, size, SurveyMapTitle(),
        [&](QPainter& painter, const QRectF& area) {
            map.Render(painter, area, panels, view, field);
        },
        kept);
}

}  // namespace kraneol
