#pragma once

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace kraneol {

// Reduces a track, given point by point in pixels, to the vertices the pixels can show: a point
// on the pixel of the last one kept is dropped, and of a run of points that all stay within half
// a pixel of one straight line from the run's start only its ends are kept (a sleeve in the
// manner of Zhao and Saalfeld: the slopes, across the run's first direction, of the lines from
// its start that pass within half a pixel of every point so far narrow as the run grows; a run
// ends where the track turns back towards its start). Every point given lies
// within about a pixel of the polyline written to `out`. Cost: constant per point.
class TrackReducer {
public:
    // Appends the kept vertices to `out`, which must stay alive while points are added.
    explicit TrackReducer(QPolygonF& out) : out_(&out) {}

    void Add(QPointF p) {
        // Most points of a dense track fall on the pixel of the one before: this test is all
        // they cost.
        // A point far off the view is never dropped so: its clamped pixel is not its own.
        const QPoint pixel(PixelOf(p.x()), PixelOf(p.y()));
        if (started_ && pixel == lastPixel_ && Near(p)) return;
        lastPixel_ = pixel;
        AddNew(p);
    }
    // Appends the last point held back; the next Add starts a track of its own.
    void Finish();

private:
    // The pixel column or row of a coordinate: its floor (without a call into the C library),
    // clamped so that the conversion is defined.
    static constexpr double kFar = 1e9;
    static bool Near(QPointF p) { return std::fabs(p.x()) < kFar && std::fabs(p.y()) < kFar; }
    static int PixelOf(double v) {
        v = std::clamp(v, -kFar, kFar);
        const int truncated = static_cast<int>(v);
        return v < truncated ? truncated - 1 : truncated;
    }
    void AddNew(QPointF p);
    bool Fits(QPointF p);

    QPolygonF* out_;
    bool started_ = false;
    QPoint lastPixel_;
    QPointF anchor_;
    QPointF pending_;
    bool hasPending_ = false;
    // The run so far: its first direction from the anchor, the slopes across it that pass within
    // half a pixel of each of its points, and how far along it the farthest one lies.
    bool hasDirection_ = false;
    QPointF direction_;
    double lowSlope_ = 0;
    double highSlope_ = 0;
    double farthest_ = 0;
};

}  // namespace kraneol
