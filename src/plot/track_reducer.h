#pragma once

#include <QPoint>
#include <QPointF>
#include <QPolygonF>

namespace kraneol {

// Reduces a track, given point by point in pixels, to the vertices the pixels can show: a point
// on the pixel of the last one kept is dropped, and of a run of points that all stay within half
// a pixel of one straight line only its ends are kept (the sleeve of Zhao and Saalfeld: the
// directions from the run's start that pass within half a pixel of every point so far narrow as
// the run grows; a run ends where the track turns back towards its start). Every point given lies
// within about a pixel of the polyline written to `out`. Cost: constant per point.
class TrackReducer {
public:
    // Appends the kept vertices to `out`, which must stay alive while points are added.
    explicit TrackReducer(QPolygonF& out) : out_(&out) {}

    void Add(QPointF p);
    // Appends the last point held back; the next Add starts a track of its own.
    void Finish();

private:
    bool Fits(QPointF p);

    QPolygonF* out_;
    bool started_ = false;
    QPoint lastPixel_;
    QPointF anchor_;
    QPointF pending_;
    bool hasPending_ = false;
    QPointF lo_;
    QPointF hi_;
    bool hasSleeve_ = false;
    double farthest_ = 0;  // from the anchor, of the points of the run
};

}  // namespace kraneol
