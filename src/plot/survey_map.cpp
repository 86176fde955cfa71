#include "survey_map.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

#include "data/full_file_name.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "plot_axis.h"
#include "plot_file.h"
#include "plot_font.h"
#include "track_reducer.h"

namespace kraneol {
namespace {

// Sizes in pixels.
constexpr double kMargin = 10;
constexpr double kTitleHeight = 30;
constexpr double kPanelTitleHeight = 22;
constexpr double kAxisLabelWidth = 70;
constexpr double kAxisLabelHeight = 26;
constexpr double kLegendWidth = 150;
constexpr double kPanelGap = 16;
constexpr double kDotRadius = 3.5;
constexpr double kRingRadius = 7;
constexpr double kRingWidth = 1.6;
constexpr int kSpriteSize = 10;      // of a dot's image, pixels
constexpr int kRingSpriteSize = 20;  // of a ring's image
constexpr double kFitMargin = 0.04;  // of the survey's extent, round it when fitted
// Above and below the fitted survey, room for the scale bar (bottom left) and the north arrow
// (top right), which are drawn over the panel: pixels.
constexpr double kDecorationHeight = 40;
// Two crossings whose dots fall within one cell of this many pixels show as one: the one on top.
constexpr int kDotCell = 2;

const QColor kInk(40, 40, 40);
const QColor kFrame(150, 150, 150);
const QColor kGrid(232, 232, 232);
const QColor kSurveyTrack(165, 165, 165);
const QColor kControlTrack(118, 42, 131);  // purple: apart from the ramp's blues and reds

// ColorBrewer RdBu, 11 classes, from its blue end to its red end.
constexpr std::array<std::array<int, 3>, 11> kRamp = {{{5, 48, 97},
                                                       {33, 102, 172},
                                                       {67, 147, 195},
                                                       {146, 197, 222},
                                                       {209, 229, 240},
                                                       {247, 247, 247},
                                                       {253, 219, 199},
                                                       {244, 165, 130},
                                                       {214, 96, 77},
                                                       {178, 24, 43},
                                                       {103, 0, 31}}};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString Number(double value, int decimals) {
    return QString::number(value + 0.0, 'f', decimals);  // + 0.0: no "-0"
}

// A thin rim a shade darker than the dot, so that a dot of a mis-tie near 0, near white, stands
// out from the white panel, while dense dots keep their colours.
QPen DotOutline(const QColor& fill) { return QPen(fill.darker(150), 0.8); }

double MisTieOf(const MapCrossing& c, bool after) { return after ? c.after : c.before; }

bool Beyond(double misTie, double tolerance) { return std::fabs(misTie) > tolerance; }

double Percentile99(std::vector<double> magnitudes) {
    if (magnitudes.empty()) return 0;
    const std::size_t k = ((magnitudes.size() - 1) * 99 + 99) / 100;
    std::nth_element(magnitudes.begin(), magnitudes.begin() + static_cast<std::ptrdiff_t>(k),
                     magnitudes.end());
    return magnitudes[k];
}

bool ValidPoint(const LinePoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.time) &&
           std::isfinite(point.reading);
}

// Reduces the track of line data run `line` into `out`, each point through `toPixel` into the
// pixels of the reduction, and tells `piece(start, count)` each stretch of two or more vertices
// of `out` between the breaks of the track: a point not valid (a gap), a step longer than
// `maxSegment`.
template <typename ToPixel, typename Piece>
void ReduceLine(const LineData& lines, const SurveyLine& line, double maxSegment, QPolygonF& out,
                ToPixel toPixel, Piece piece) {
    const double maxSquare = std::isfinite(maxSegment) ? maxSegment * maxSegment : HUGE_VAL;
    TrackReducer reducer(out);
    std::size_t start = static_cast<std::size_t>(out.size());
    const auto breakTrack = [&] {
        reducer.Finish();
        const auto end = static_cast<std::size_t>(out.size());
        if (end - start > 1) piece(start, end - start);
        start = end;
    };
    const LinePoint* previous = nullptr;
    for (std::size_t p = line.begin; p < line.end; ++p) {
        const LinePoint& point = lines.points[p];
        if (!ValidPoint(point)) {
            breakTrack();
            previous = nullptr;
            continue;
        }
        if (previous != nullptr) {
            const double dx = point.x - previous->x;
            const double dy = point.y - previous->y;
            if (dx * dx + dy * dy > maxSquare) breakTrack();
        }
        reducer.Add(toPixel(point));
        previous = &point;
    }
    breakTrack();
}

}  // namespace

MapPanels PanelsOf(const SurveyMapData& data, bool afterAlone) {
    if (!data.levelled) return MapPanels::BeforeAlone;
    return afterAlone ? MapPanels::AfterAlone : MapPanels::BeforeAndAfter;
}

QColor MisTieColour(double value, double limit) {
    double t = limit > 0 && std::isfinite(value) ? value / limit : 0;
    t = std::clamp(t, -1.0, 1.0);
    const double position = (t + 1) / 2 * static_cast<double>(kRamp.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(position), kRamp.size() - 2);
    const double f = position - static_cast<double>(i);
    const auto channel = [&](int k) {
        return static_cast<int>(std::lround(kRamp[i][k] + f * (kRamp[i + 1][k] - kRamp[i][k])));
    };
    return QColor(channel(0), channel(1), channel(2));
}

QPointF MapPixel(const QRectF& panel, const MapView& view, double x, double y) {
    return {panel.center().x() + (x - view.centreX) / view.unitsPerPixel,
            panel.center().y() - (y - view.centreY) / view.unitsPerPixel};
}

QPointF MapPoint(const QRectF& panel, const MapView& view, const QPointF& pixel) {
    return {view.centreX + (pixel.x() - panel.center().x()) * view.unitsPerPixel,
            view.centreY - (pixel.y() - panel.center().y()) * view.unitsPerPixel};
}

SurveyMap::SurveyMap(const SurveyMapData& data) : data_(data) {
    const LineData& lines = data_.survey->data;
    lineBounds_.reserve(lines.lines.size());
    for (const SurveyLine& line : lines.lines) {
        Bounds b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (std::size_t p = line.begin; p < line.end; ++p) {
            const LinePoint& point = lines.points[p];
            if (!ValidPoint(point)) continue;
            b.left = std::min(b.left, point.x);
            b.right = std::max(b.right, point.x);
            b.bottom = std::min(b.bottom, point.y);
            b.top = std::max(b.top, point.y);
        }
        lineBounds_.push_back(b);
        if (b.left > b.right) continue;
        if (!extent_) extent_ = b;
        extent_->left = std::min(extent_->left, b.left);
        extent_->right = std::max(extent_->right, b.right);
        extent_->bottom = std::min(extent_->bottom, b.bottom);
        extent_->top = std::max(extent_->top, b.top);
    }
    ReduceWholeTracks();
    for (const bool after : {false, true}) {
        std::vector<Dot>& dots = after ? afterDots_ : beforeDots_;
        for (std::size_t i = 0; i < data_.crossings.size(); ++i) {
            const MapCrossing& c = data_.crossings[i];
            const double misTie = MisTieOf(c, after);
            if (std::isfinite(misTie))
                dots.push_back({c.x, c.y, misTie, static_cast<std::uint32_t>(i)});
        }
        std::stable_sort(dots.begin(), dots.end(), [](const Dot& a, const Dot& b) {
            return std::fabs(a.misTie) < std::fabs(b.misTie);
        });
    }
    std::vector<double> magnitudes;
    magnitudes.reserve(beforeDots_.size() + afterDots_.size());
    for (const std::vector<Dot>* dots : {&beforeDots_, &afterDots_})
        for (const Dot& dot : *dots) magnitudes.push_back(std::fabs(dot.misTie));
    const double largest = Percentile99(std::move(magnitudes));
    colourLimit_ = largest > 0 && std::isfinite(largest) ? NiceAxis(0, largest, 4).hi : 1;
}

MapLayout SurveyMap::Layout(const QRectF& area, MapPanels panels) const {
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
        const double width = columnWidth - kAxisLabelWidth - kPanelGap;
        layout.panels.emplace_back(left, top, std::max(width, 1.0), std::max(bottom - top, 1.0));
    }
    const double barHeight = std::clamp((bottom - top) * 0.5, 60.0, 320.0);
    layout.colourBar = QRectF(right + 24, top + 24, 22, barHeight);
    return layout;
}

double SurveyMap::ShapeRatio() const {
    if (!extent_ || extent_->right <= extent_->left) return 1;
    return (extent_->top - extent_->bottom) / (extent_->right - extent_->left);
}

MapView SurveyMap::FitView(const QSizeF& panel) const {
    if (!extent_) return {};
    const double width = extent_->right - extent_->left;
    const double height = extent_->top - extent_->bottom;
    MapView view;
    view.centreX = extent_->left + width / 2;
    view.centreY = extent_->bottom + height / 2;
    const double scale = std::max(width / std::max(panel.width(), 1.0),
                                  height / std::max(panel.height() - 2 * kDecorationHeight, 1.0)) *
                         (1 + 2 * kFitMargin);
    view.unitsPerPixel = scale > 0 && std::isfinite(scale) ? scale : 1;
    return view;
}

void SurveyMap::Render(QPainter& painter, const QRectF& area, MapPanels panels,
                       const MapView& view) const {
    const MapLayout layout = Layout(area, panels);
    painter.save();
    painter.setPen(kInk);
    painter.setFont(PlotFont(17, true));
    painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter,
                     SurveyMapTitle() + QStringLiteral(": ") +
                         QString::fromStdString(PathText(data_.survey->file.filename())));
    // The panels are of one size and show one part of the survey: the tracks are reduced once.
    const Tracks tracks = ReduceTracks(layout.panels.front(), view);
    for (std::size_t i = 0; i < layout.panels.size(); ++i) {
        const bool after = panels == MapPanels::AfterAlone || i == 1;
        RenderPanel(painter, layout.panels[i], after, view, tracks,
                    layout.panels[i].topLeft() - layout.panels.front().topLeft());
    }
    RenderLegend(painter, layout, area);
    painter.restore();
}

void SurveyMap::RenderPanel(QPainter& painter, const QRectF& panel, bool after, const MapView& view,
                            const Tracks& tracks, QPointF offset) const {
    painter.setFont(PlotFont(14, true));
    painter.setPen(kInk);
    painter.drawText(
        QRectF(panel.left(), panel.top() - kPanelTitleHeight, panel.width(), kPanelTitleHeight),
        Qt::AlignLeft | Qt::AlignVCenter,
        after ? Text(Translated("SurveyMap", "После выравнивания"))
              : Text(Translated("SurveyMap", "До выравнивания")));

    // Axes: ticks of the part in sight, labelled outside the panel, a grid inside.
    painter.setFont(PlotFont(11));
    const QPointF low = MapPoint(panel, view, panel.bottomLeft());
    const QPointF high = MapPoint(panel, view, panel.topRight());
    const PlotAxis xAxis =
        NiceAxis(low.x(), high.x(), std::max(2, static_cast<int>(panel.width() / 140)));
    const PlotAxis yAxis =
        NiceAxis(low.y(), high.y(), std::max(2, static_cast<int>(panel.height() / 90)));
    painter.fillRect(panel, Qt::white);
    for (const double x : Ticks(xAxis)) {
        const double px = MapPixel(panel, view, x, 0).x();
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

    painter.save();
    painter.setClipRect(panel, Qt::IntersectClip);
    painter.translate(offset);
    DrawTracks(painter, tracks);
    painter.translate(-offset);
    RenderCrossings(painter, panel, after, view);

    // The scale bar, bottom left, and the north arrow, top right.
    const double length = NiceStep(panel.width() / 5 * view.unitsPerPixel);
    const double pixels = length / view.unitsPerPixel;
    const QPointF start(panel.left() + 14, panel.bottom() - 16);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(start.x() - 4, start.y() - 20, pixels + 8, 28),
                     QColor(255, 255, 255, 210));
    painter.fillRect(QRectF(start.x(), start.y() - 3, pixels, 4), kInk);
    painter.setPen(kInk);
    painter.drawText(QRectF(start.x(), start.y() - 20, std::max(pixels, 80.0), 16),
                     Qt::AlignLeft | Qt::AlignBottom, Number(length, DecimalsOf(length)));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF tip(panel.right() - 20, panel.top() + 10);
    const QPolygonF arrow({tip, tip + QPointF(7, 18), tip + QPointF(0, 13), tip + QPointF(-7, 18)});
    painter.setBrush(kInk);
    painter.drawPolygon(arrow);
    painter.setFont(PlotFont(12, true));
    painter.drawText(QRectF(tip.x() - 10, tip.y() + 19, 20, 16), Qt::AlignCenter,
                     Text(Translated("SurveyMap", "С")));
    painter.restore();

    painter.setPen(kFrame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(panel);
}

void SurveyMap::ReduceWholeTracks() {
    if (!extent_) return;
    const double diagonal =
        std::hypot(extent_->right - extent_->left, extent_->top - extent_->bottom);
    // A "pixel" of this copy: its tracks keep within about a pixel of the lines, which in a view
    // of kCoarseView or more units a pixel is a fraction of a pixel on the screen.
    coarseUnit_ = diagonal / kCoarseResolution;
    if (!(coarseUnit_ > 0) || !std::isfinite(coarseUnit_)) return;
    const LineData& lines = data_.survey->data;
    const double perUnit = 1 / coarseUnit_;
    const Bounds& corner = *extent_;
    for (std::size_t run = 0; run < lines.lines.size(); ++run) {
        ReduceLine(
            lines, lines.lines[run], data_.survey->crossing.maxSegmentLength, coarsePoints_,
            [&](const LinePoint& point) {
                return QPointF((point.x - corner.left) * perUnit,
                               (point.y - corner.bottom) * perUnit);
            },
            [&](std::size_t start, std::size_t count) {
                coarseRuns_.push_back({run, start, count});
            });
        // Held only where it saves most of the work: a copy nearly as long as the line data is
        // dropped, and every view then reduces the line data themselves.
        if (static_cast<std::size_t>(coarsePoints_.size()) > lines.points.size() / 4 + 1024) {
            coarsePoints_ = QPolygonF();
            coarseRuns_ = {};
            coarseUnit_ = 0;
            return;
        }
    }
}

SurveyMap::Tracks SurveyMap::ReduceTracks(const QRectF& panel, const MapView& view) const {
    if (coarseUnit_ > 0 && view.unitsPerPixel >= kCoarseView * coarseUnit_)
        return ReduceCoarseTracks(panel, view);
    const LineData& lines = data_.survey->data;
    // What lies a few pixels beyond the panel may still show.
    const QRectF reach = panel.adjusted(-4, -4, 4, 4);
    const QPointF low = MapPoint(panel, view, reach.bottomLeft());
    const QPointF high = MapPoint(panel, view, reach.topRight());
    const double perUnit = 1 / view.unitsPerPixel;
    const QPointF middle = panel.center();
    Tracks tracks;
    for (const bool control : {false, true}) {
        std::vector<std::pair<std::size_t, std::size_t>>& runs =
            control ? tracks.control : tracks.survey;
        for (std::size_t run = 0; run < lines.lines.size(); ++run) {
            const SurveyLine& line = lines.lines[run];
            const Bounds& b = lineBounds_[run];
            if (line.control != control || b.left > high.x() || b.right < low.x() ||
                b.bottom > high.y() || b.top < low.y())
                continue;
            ReduceLine(
                lines, line, data_.survey->crossing.maxSegmentLength, tracks.points,
                [&](const LinePoint& point) {
                    return QPointF(middle.x() + (point.x - view.centreX) * perUnit,
                                   middle.y() - (point.y - view.centreY) * perUnit);
                },
                [&](std::size_t start, std::size_t count) { runs.emplace_back(start, count); });
        }
    }
    return tracks;
}

SurveyMap::Tracks SurveyMap::ReduceCoarseTracks(const QRectF& panel, const MapView& view) const {
    const LineData& lines = data_.survey->data;
    const QRectF reach = panel.adjusted(-4, -4, 4, 4);
    const QPointF low = MapPoint(panel, view, reach.bottomLeft());
    const QPointF high = MapPoint(panel, view, reach.topRight());
    const double scale = coarseUnit_ / view.unitsPerPixel;
    const QPointF middle = panel.center();
    const QPointF origin(middle.x() + (extent_->left - view.centreX) / view.unitsPerPixel,
                         middle.y() - (extent_->bottom - view.centreY) / view.unitsPerPixel);
    Tracks tracks;
    for (const CoarseRun& coarse : coarseRuns_) {
        const Bounds& b = lineBounds_[coarse.line];
        if (b.left > high.x() || b.right < low.x() || b.bottom > high.y() || b.top < low.y())
            continue;
        const std::size_t start = static_cast<std::size_t>(tracks.points.size());
        TrackReducer reducer(tracks.points);
        for (std::size_t k = coarse.start; k < coarse.start + coarse.count; ++k) {
            const QPointF& p = coarsePoints_[static_cast<qsizetype>(k)];
            reducer.Add(QPointF(origin.x() + p.x() * scale, origin.y() - p.y() * scale));
        }
        reducer.Finish();
        const auto end = static_cast<std::size_t>(tracks.points.size());
        if (end - start > 1)
            (lines.lines[coarse.line].control ? tracks.control : tracks.survey)
                .emplace_back(start, end - start);
    }
    return tracks;
}

void SurveyMap::DrawTracks(QPainter& painter, const Tracks& tracks) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (const bool control : {false, true}) {
        painter.setPen(QPen(control ? kControlTrack : kSurveyTrack, control ? 2.5 : 1.0));
        for (const auto& [start, count] : control ? tracks.control : tracks.survey)
            painter.drawPolyline(tracks.points.constData() + start, static_cast<int>(count));
    }
}

const QImage& SurveyMap::DotSprite(int level) const {
    QImage& sprite = dotSprites_[static_cast<std::size_t>(level)];
    if (sprite.isNull()) {
        sprite = QImage(kSpriteSize, kSpriteSize, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QColor fill = MisTieColour(LevelValue(level), colourLimit_);
        painter.setPen(DotOutline(fill));
        painter.setBrush(fill);
        painter.drawEllipse(QPointF(kSpriteSize / 2.0, kSpriteSize / 2.0), kDotRadius, kDotRadius);
    }
    return sprite;
}

const QImage& SurveyMap::RingSprite() const {
    if (ringSprite_.isNull()) {
        ringSprite_ = QImage(kRingSpriteSize, kRingSpriteSize, QImage::Format_ARGB32_Premultiplied);
        ringSprite_.fill(Qt::transparent);
        QPainter painter(&ringSprite_);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::black, kRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(kRingSpriteSize / 2.0, kRingSpriteSize / 2.0), kRingRadius,
                            kRingRadius);
    }
    return ringSprite_;
}

int SurveyMap::Level(double misTie) const {
    const double t = std::clamp(std::isfinite(misTie) ? misTie / colourLimit_ : 0.0, -1.0, 1.0);
    return static_cast<int>(std::lround((t + 1) / 2 * (kColourLevels - 1)));
}

double SurveyMap::LevelValue(int level) const {
    return (2.0 * level / (kColourLevels - 1) - 1) * colourLimit_;
}

void SurveyMap::RenderCrossings(QPainter& painter, const QRectF& panel, bool after,
                                const MapView& view) const {
    const std::vector<Dot>& dots = Dots(after);
    // From the top down, the first crossing in each cell: the ones under it would not show.
    const QRectF reach = panel.adjusted(-kRingRadius, -kRingRadius, kRingRadius, kRingRadius);
    const auto columns = static_cast<std::size_t>(reach.width() / kDotCell) + 1;
    const auto rows = static_cast<std::size_t>(reach.height() / kDotCell) + 1;
    std::vector<bool> taken(columns * rows);
    struct Shown {
        QPointF centre;
        double misTie;
    };
    std::vector<Shown> shown;
    const double perUnit = 1 / view.unitsPerPixel;
    const QPointF middle = panel.center();
    for (auto dot = dots.rbegin(); dot != dots.rend(); ++dot) {
        const QPointF pixel(middle.x() + (dot->x - view.centreX) * perUnit,
                            middle.y() - (dot->y - view.centreY) * perUnit);
        // A view of no finite scale places nothing.
        if (!std::isfinite(pixel.x()) || !std::isfinite(pixel.y()) || !reach.contains(pixel))
            continue;
        const auto column = static_cast<std::size_t>((pixel.x() - reach.left()) / kDotCell);
        const auto row = static_cast<std::size_t>((pixel.y() - reach.top()) / kDotCell);
        if (column >= columns || row >= rows) continue;
        const std::size_t cell = row * columns + column;
        if (taken[cell]) continue;
        taken[cell] = true;
        shown.push_back({pixel, dot->misTie});
    }
    // On an image, each dot and ring is a copy of one drawn once: tens of thousands of them
    // take milliseconds. A drawing (SVG) gets true circles.
    const bool raster =
        painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
    const auto corner = [](QPointF centre, int size) {
        return QPoint(static_cast<int>(std::lround(centre.x())) - size / 2,
                      static_cast<int>(std::lround(centre.y())) - size / 2);
    };
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (auto dot = shown.rbegin(); dot != shown.rend(); ++dot) {
        const int level = Level(dot->misTie);
        if (raster) {
            painter.drawImage(corner(dot->centre, kSpriteSize), DotSprite(level));
        } else {
            const QColor fill = MisTieColour(LevelValue(level), colourLimit_);
            painter.setPen(DotOutline(fill));
            painter.setBrush(fill);
            painter.drawEllipse(dot->centre, kDotRadius, kDotRadius);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, kRingWidth));
    for (const Shown& dot : shown) {
        if (!Beyond(dot.misTie, data_.tolerance)) continue;
        if (raster)
            painter.drawImage(corner(dot.centre, kRingSpriteSize), RingSprite());
        else
            painter.drawEllipse(dot.centre, kRingRadius, kRingRadius);
    }
}

void SurveyMap::RenderLegend(QPainter& painter, const MapLayout& layout, const QRectF& area) const {
    const QRectF bar = layout.colourBar;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(kInk);
    painter.setFont(PlotFont(12, true));
    painter.drawText(QRectF(bar.left() - 14, bar.top() - 24, kLegendWidth, 18),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     Text(Translated("SurveyMap", "Невязка, нТл")));
    const int rows = static_cast<int>(bar.height());
    for (int r = 0; r < rows; ++r) {
        const double value = colourLimit_ * (1 - 2.0 * r / std::max(rows - 1, 1));
        painter.fillRect(QRectF(bar.left(), bar.top() + r, bar.width(), 1),
                         MisTieColour(value, colourLimit_));
    }
    painter.setPen(kFrame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(-1, -1, 0, 0));
    painter.setPen(kInk);
    painter.setFont(PlotFont(11));
    const int decimals = DecimalsOf(colourLimit_);
    const auto label = [&](double y, double value, const QString& prefix) {
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 4, y));
        painter.drawText(QRectF(bar.right() + 7, y - 8, kLegendWidth - bar.width() - 30, 16),
                         Qt::AlignLeft | Qt::AlignVCenter, prefix + Number(value, decimals));
    };
    label(bar.top(), colourLimit_, QStringLiteral("≥ +"));
    label(bar.center().y(), 0, QString());
    label(bar.bottom(), colourLimit_, QStringLiteral("≤ −"));

    // What the marks mean.
    double y = bar.bottom() + 34;
    const double x = bar.left();
    const double textLeft = x + 26;
    const double textWidth = area.right() - kMargin - textLeft;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, kRingWidth));
    painter.drawEllipse(QPointF(x + 10, y), kRingRadius, kRingRadius);
    painter.setPen(kInk);
    painter.drawText(QRectF(textLeft, y - 16, textWidth, 32),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     Text(Translated("SurveyMap", "|невязка| > %1 нТл"))
                         .arg(Number(data_.tolerance, DecimalsOf(data_.tolerance))));
    y += 30;
    painter.setPen(QPen(kSurveyTrack, 1.0));
    painter.drawLine(QPointF(x, y), QPointF(x + 20, y));
    painter.setPen(kInk);
    painter.drawText(QRectF(textLeft, y - 8, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     Text(Translated("SurveyMap", "галс")));
    y += 22;
    painter.setPen(QPen(kControlTrack, 2.5));
    painter.drawLine(QPointF(x, y), QPointF(x + 20, y));
    painter.setPen(kInk);
    painter.drawText(QRectF(textLeft, y - 16, textWidth, 32),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     Text(Translated("SurveyMap", "контрольный галс")));
}

std::optional<std::size_t> SurveyMap::CrossingAt(const QPointF& pixel, const QRectF& area,
                                                 MapPanels panels, const MapView& view) const {
    const MapLayout layout = Layout(area, panels);
    for (std::size_t i = 0; i < layout.panels.size(); ++i) {
        const QRectF& panel = layout.panels[i];
        if (!panel.contains(pixel)) continue;
        const bool after = panels == MapPanels::AfterAlone || i == 1;
        const std::vector<Dot>& dots = Dots(after);
        // The last drawn of those under the pointer is the one on top.
        for (auto dot = dots.rbegin(); dot != dots.rend(); ++dot) {
            const QPointF d = MapPixel(panel, view, dot->x, dot->y) - pixel;
            if (QPointF::dotProduct(d, d) <= (kDotRadius + 1) * (kDotRadius + 1))
                return dot->crossing;
        }
    }
    return std::nullopt;
}

QSize SurveyMapSize(const SurveyMap& map, MapPanels panels) {
    const int width = panels == MapPanels::BeforeAndAfter ? 2000 : 1200;
    constexpr double kProbeHeight = 1000;
    const QRectF panel = map.Layout(QRectF(0, 0, width, kProbeHeight), panels).panels.front();
    // As high as the survey's shape asks when it fills the panel's width.
    double height = panel.width() * map.ShapeRatio() + (kProbeHeight - panel.height());
    if (!std::isfinite(height)) height = kProbeHeight;
    return {width, static_cast<int>(std::clamp(height, 500.0, 1500.0))};
}

QString SurveyMapTitle() { return Text(Translated("SurveyMap", "Карта съёмки")); }

void SaveSurveyMap(const SurveyMap& map, MapPanels panels, const std::filesystem::path& path,
                   std::vector<KeptFile> kept, QSize size) {
    // The user's survey is never replaced by its picture, whatever the caller keeps.
    kept.push_back({map.Data().survey->file, "the survey's line data"});
    if (size.isEmpty()) size = SurveyMapSize(map, panels);
    const MapLayout layout = map.Layout(QRectF(QPointF(0, 0), size), panels);
    const MapView view = map.FitView(layout.panels.front().size());
    SavePicture(
        path, size, SurveyMapTitle(),
        [&](QPainter& painter, const QRectF& area) { map.Render(painter, area, panels, view); },
        kept);
}

}  // namespace kraneol
