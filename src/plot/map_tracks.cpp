/*
 * Turns survey lines into short polylines that a panel can draw quickly. The constructor finds the
 * bounds of the valid points, per line and over all, then tries to build a coarse copy of the
 * tracks. Reduce later picks the coarse copy for a view that shows much of the survey and the line
 * data for a closer one. Both ways skip lines whose bounds miss the panel and return vertices in
 * panel pixels, with runs that index into one shared array.
 */
#include "map_tracks.h"

#include <algorithm>
#include <cmath>

#include "track_reducer.h"

namespace kraneol {
namespace {

bool ValidPoint(const LinePoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.time) &&
           std::isfinite(point.reading);
}

// `low` is the south-west corner and `high` the north-east, in survey units. Bounds that merely
// touch the rectangle count as inside. The inverted infinite bounds of a line without valid points
// are outside every finite rectangle, so such a line is skipped without a test of its own.
bool Outside(const MapBounds& b, QPointF low, QPointF high) {
    return b.left > high.x() || b.right < low.x() || b.bottom > high.y() || b.top < low.y();
}

// Reduces the track of line data run `line` into `out`, each point through `toPixel` into the
// pixels of the reduction, and tells `piece(start, count)` each stretch of two or more vertices
// of `out` between the breaks of the track: a point not valid (a gap), a step longer than
// `maxSegment`.
template <typename ToPixel, typename Piece>
void ReduceLine(const LineData& lines, const SurveyLine& line, double maxSegment, QPolygonF& out,
                ToPixel toPixel, Piece piece) {
    // Squares are compared, which spares a root per point. A limit that is not finite becomes
    // infinity, so no step breaks the track.
    const double maxSquare = std::isfinite(maxSegment) ? maxSegment * maxSegment : HUGE_VAL;
    TrackReducer reducer(out);
    // `out` may already hold the vertices of earlier lines, so this stretch starts at its present
    // end.
    std::size_t start = static_cast<std::size_t>(out.size());
    // The reducer is finished before the size is read, so that the count covers the whole stretch.
    // A lone vertex stays in `out`, but no piece refers to it.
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
            // The next valid point starts afresh: no step is measured across the gap.
            previous = nullptr;
            continue;
        }
        // Steps are measured in survey units on the points as recorded, so a track breaks at the
        // same places whatever the zoom.
        if (previous != nullptr) {
            const double dx = point.x - previous->x;
            const double dy = point.y - previous->y;
            if (dx * dx + dy * dy > maxSquare) breakTrack();
        }
        reducer.Add(toPixel(point));
        previous = &point;
    }
    // The last stretch has no break after it and would otherwise go unreported.
    breakTrack();
}

}  // namespace

MapTracks::MapTracks(const LineData& lines, double maxSegment)
    : lines_(lines), maxSegment_(maxSegment) {
    lineBounds_.reserve(lines.lines.size());
    for (const SurveyLine& line : lines.lines) {
        // Inverted infinities: the first valid point replaces all four sides, and a line without
        // one keeps left > right.
        MapBounds b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (std::size_t p = line.begin; p < line.end; ++p) {
            const LinePoint& point = lines.points[p];
            if (!ValidPoint(point)) continue;
            b.left = std::min(b.left, point.x);
            b.right = std::max(b.right, point.x);
            b.bottom = std::min(b.bottom, point.y);
            b.top = std::max(b.top, point.y);
        }
        // Pushed even when empty, so that lineBounds_ has the same indices as lines.lines.
        lineBounds_.push_back(b);
        // Keeps empty bounds out of extent_, which therefore stays unset when no line has a valid
        // point.
        if (b.left > b.right) continue;
        if (!extent_) extent_ = b;
        extent_->left = std::min(extent_->left, b.left);
        extent_->right = std::max(extent_->right, b.right);
        extent_->bottom = std::min(extent_->bottom, b.bottom);
        extent_->top = std::max(extent_->top, b.top);
    }
    ReduceWholeTracks();
}

void MapTracks::ReduceWholeTracks() {
    if (!extent_) return;
    const double diagonal =
        std::hypot(extent_->right - extent_->left, extent_->top - extent_->bottom);
    // A "pixel" of this copy: its tracks keep within about a pixel of the lines, which in a view
    // of kCoarseView or more units a pixel is a fraction of a pixel on the screen.
    coarseUnit_ = diagonal / kCoarseResolution;
    // Zero when all valid points coincide. Without a usable unit there is no copy, and finite
    // views go to the line data.
    if (!(coarseUnit_ > 0) || !std::isfinite(coarseUnit_)) return;
    const double perUnit = 1 / coarseUnit_;
    const MapBounds& corner = *extent_;
    for (std::size_t run = 0; run < lines_.lines.size(); ++run) {
        ReduceLine(
            lines_, lines_.lines[run], maxSegment_, coarsePoints_,
            [&](const LinePoint& point) {
                return QPointF((point.x - corner.left) * perUnit,
                               (point.y - corner.bottom) * perUnit);
            },
            [&](std::size_t start, std::size_t count) {
                coarseRuns_.push_back({run, start, count});
            });
        // Held only where it saves most of the work: a copy nearly as long as the line data is
        // dropped, and every view then reduces the line data themselves.
        if (static_cast<std::size_t>(coarsePoints_.size()) > lines_.points.size() / 4 + 1024) {
            coarsePoints_ = QPolygonF();
            coarseRuns_ = {};
            // Reduce tests this value; were it left positive, wide views would draw from the
            // emptied copy.
            coarseUnit_ = 0;
            return;
        }
    }
}

ReducedTracks MapTracks::Reduce(const QRectF& panel, const MapView& view) const {
    // For a survey 32000 units across its diagonal the coarse unit is 2, so views of 8 or more
    // units a pixel use the copy.
    if (coarseUnit_ > 0 && view.unitsPerPixel >= kCoarseView * coarseUnit_)
        return ReduceCoarseTracks(panel, view);
    return ReduceLineData(panel, view);
}

ReducedTracks MapTracks::ReduceLineData(const QRectF& panel, const MapView& view) const {
    // What lies a few pixels beyond the panel may still show.
    const QRectF reach = panel.adjusted(-4, -4, 4, 4);
    const QPointF low = MapPoint(panel, view, reach.bottomLeft());
    const QPointF high = MapPoint(panel, view, reach.topRight());
    const double perUnit = 1 / view.unitsPerPixel;
    const QPointF middle = panel.center();
    ReducedTracks tracks;
    // Two passes, so that survey and control runs land in separate lists while their vertices
    // share one array.
    for (const bool control : {false, true}) {
        std::vector<std::pair<std::size_t, std::size_t>>& runs =
            control ? tracks.control : tracks.survey;
        for (std::size_t run = 0; run < lines_.lines.size(); ++run) {
            const SurveyLine& line = lines_.lines[run];
            if (line.control != control || Outside(lineBounds_[run], low, high)) continue;
            ReduceLine(
                lines_, line, maxSegment_, tracks.points,
                [&](const LinePoint& point) {
                    return QPointF(middle.x() + (point.x - view.centreX) * perUnit,
                                   middle.y() - (point.y - view.centreY) * perUnit);
                },
                [&](std::size_t start, std::size_t count) { runs.emplace_back(start, count); });
        }
    }
    return tracks;
}

ReducedTracks MapTracks::ReduceCoarseTracks(const QRectF& panel, const MapView& view) const {
    const QRectF reach = panel.adjusted(-4, -4, 4, 4);
    const QPointF low = MapPoint(panel, view, reach.bottomLeft());
    const QPointF high = MapPoint(panel, view, reach.topRight());
    // Pixels per coarse unit: with a unit of 2 and a view of 8 units a pixel, 0.25.
    const double scale = coarseUnit_ / view.unitsPerPixel;
    const QPointF middle = panel.center();
    // The pixel of the survey's lower left corner, from which the coarse points are measured. They
    // count upwards, hence the minus on y below.
    const QPointF origin(middle.x() + (extent_->left - view.centreX) / view.unitsPerPixel,
                         middle.y() - (extent_->bottom - view.centreY) / view.unitsPerPixel);
    ReducedTracks tracks;
    for (const CoarseRun& coarse : coarseRuns_) {
        if (Outside(lineBounds_[coarse.line], low, high)) continue;
        const std::size_t start = static_cast<std::size_t>(tracks.points.size());
        // Reduced a second time, since the copy is still finer than the pixels of this view.
        TrackReducer reducer(tracks.points);
        for (std::size_t k = coarse.start; k < coarse.start + coarse.count; ++k) {
            const QPointF& p = coarsePoints_[static_cast<qsizetype>(k)];
            reducer.Add(QPointF(origin.x() + p.x() * scale, origin.y() - p.y() * scale));
        }
        reducer.Finish();
        const auto end = static_cast<std::size_t>(tracks.points.size());
        if (end - start > 1)
            (lines_.lines[coarse.line].control ? tracks.control : tracks.survey)
                .emplace_back(start, end - start);
    }
    return tracks;
}

}  // namespace kraneol
