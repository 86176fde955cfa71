/*
 * Paints the marks that lie over the survey map. The setters only store indices into the survey's
 * data, or places in its coordinates, and ask for a repaint; paintEvent turns them into pixels,
 * panel by panel, with the view's current state. SetMap drops the other marks, so it has to come
 * before the setters that choose marks on the new map.
 */
#include "map_overlay.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "survey_map_view.h"

namespace kraneol {
namespace {

// A chosen line is drawn with at most about this many vertices per run: more than a panel has
// pixels along it, few enough to draw within a frame at any size of line.
constexpr std::size_t kMostVertices = 8000;

}  // namespace

MapOverlay::MapOverlay(SurveyMapView& view) : QWidget(&view), view_(view) {
    setObjectName(QStringLiteral("mapOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The event filter sees only later resizes, so the present size is taken here.
    setGeometry(view.rect());
    view.installEventFilter(this);
}

bool MapOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &view_ && event->type() == QEvent::Resize) setGeometry(view_.rect());
    // The base filter returns false, so the view still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void MapOverlay::SetMap(const SurveyMap* map) {
    map_ = map;
    // These indices belong to the previous map's data and would point at unrelated lines,
    // crossings or points of the new one.
    runs_.clear();
    crossing_.reset();
    point_.reset();
    leftOut_.clear();
    update();
}

void MapOverlay::SetLine(std::vector<std::size_t> runs) {
    runs_ = std::move(runs);
    update();
}

void MapOverlay::SetCrossing(std::optional<std::size_t> crossing) {
    crossing_ = crossing;
    update();
}

void MapOverlay::SetPoint(std::optional<std::size_t> point) {
    // An unchanged point costs no repaint, which would rebuild every chosen run in each panel.
    if (point_ == point) return;
    point_ = point;
    update();
}

void MapOverlay::SetLeftOut(std::vector<QPointF> places) {
    leftOut_ = std::move(places);
    update();
}

void MapOverlay::paintEvent(QPaintEvent*) {
    if (map_ == nullptr) return;
    const SurveyMapData& data = map_->Data();
    const LineData& line = data.survey->data;
    const MapView& view = view_.View();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRectF& panel : map_->Layout(QRectF(rect()), view_.Panels()).panels) {
        painter.save();
        painter.setClipRect(panel);
        const auto pixel = [&](double x, double y) { return MapPixel(panel, view, x, y); };
        QPainterPath track;
        for (const std::size_t run : runs_) {
            const SurveyLine& r = line.lines[run];
            // Whole-number division: a run of 20000 points gets step 2 and 10000 vertices, while
            // one under 8000 gives 0, raised to 1 so that the loop advances.
            const std::size_t step = std::max<std::size_t>(1, (r.end - r.begin) / kMostVertices);
            bool open = false;
            for (std::size_t p = r.begin; p < r.end; p += step) {
                const LinePoint& point = line.points[p];
                // A point without finite coordinates breaks the track. With step 1, points A, B,
                // NaN, C, D draw A-B and C-D, with no line from B to C.
                if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
                    open = false;
                    continue;
                }
                if (open)
                    track.lineTo(pixel(point.x, point.y));
                else
                    track.moveTo(pixel(point.x, point.y));
                open = true;
            }
        }
        // The 6-pixel white stroke goes first, leaving a 1.5-pixel rim on each side of the 3-pixel
        // orange one.
        painter.setPen(QPen(QColor(255, 255, 255, 200), 6, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(track);
        painter.setPen(QPen(QColor(230, 120, 0), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(track);

        painter.setPen(QPen(QColor(60, 60, 60), 2));
        for (const QPointF& place : leftOut_) {
            const QPointF at = pixel(place.x(), place.y());
            painter.drawLine(at + QPointF(-5, -5), at + QPointF(5, 5));
            painter.drawLine(at + QPointF(-5, 5), at + QPointF(5, -5));
        }
        if (crossing_ && *crossing_ < data.crossings.size()) {
            const MapCrossing& c = data.crossings[*crossing_];
            painter.setPen(QPen(Qt::black, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(pixel(c.x, c.y) - QPointF(8, 8), QSizeF(16, 16)));
        }
        if (point_ && *point_ < line.points.size()) {
            const LinePoint& p = line.points[*point_];
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                painter.setPen(QPen(Qt::black, 1.5));
                painter.setBrush(QColor(255, 220, 0));
                painter.drawEllipse(pixel(p.x, p.y), 6, 6);
            }
        }
        // Also drops the point's yellow brush, which would otherwise fill the track's path in the
        // next panel.
        painter.restore();
    }
}

}  // namespace kraneol
