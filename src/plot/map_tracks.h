#pragma once

#include <QPolygonF>
#include <QRectF>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "crossover/line_data.h"
#include "map_view.h"

namespace kraneol {

// A rectangle of the survey, in its units.
struct MapBounds {
    double left, bottom, right, top;
};

// The tracks of the lines in sight, reduced, in the pixels of a panel: runs (start, count) of
// `points`, of the survey lines and of the control lines.
struct ReducedTracks {
    QPolygonF points;
    std::vector<std::pair<std::size_t, std::size_t>> survey;
    std::vector<std::pair<std::size_t, std::size_t>> control;
};

// The tracks of the lines of some line data, reduced for any view to what its pixels show: a
// track breaks at a point not valid (a coordinate, time or reading not finite) and at a step
// longer than `maxSegment`. What depends on the data alone (each line's bounds, a coarse copy of
// the whole survey's tracks for the views that show much of it) is worked out once, when it is
// made. `lines` must outlive it.
class MapTracks {
public:
    MapTracks(const LineData& lines, double maxSegment);

    // The bounds of the valid points, none when there is none.
    const std::optional<MapBounds>& Extent() const { return extent_; }

    // The tracks that show in `panel` (a few pixels beyond it too) through `view`.
    ReducedTracks Reduce(const QRectF& panel, const MapView& view) const;

private:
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
    ReducedTracks ReduceCoarseTracks(const QRectF& panel, const MapView& view) const;
    ReducedTracks ReduceLineData(const QRectF& panel, const MapView& view) const;

    const LineData& lines_;
    double maxSegment_;
    std::vector<MapBounds> lineBounds_;  // of each line's valid points; empty bounds: none
    std::optional<MapBounds> extent_;
    // The tracks of the whole survey reduced once, in units of coarseUnit_ from the survey's
    // lower left corner; none (coarseUnit_ 0) when that would not save much.
    double coarseUnit_ = 0;
    QPolygonF coarsePoints_;
    std::vector<CoarseRun> coarseRuns_;
};

}  // namespace kraneol
