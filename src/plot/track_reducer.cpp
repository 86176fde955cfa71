#include "track_reducer.h"

#include <algorithm>
#include <cmath>

namespace kraneol {
namespace {

constexpr double kHalfPixel = 0.5;

double Cross(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }

}  // namespace

void TrackReducer::AddNew(QPointF p) {
    if (!started_) {
        started_ = true;
        out_->append(p);
        anchor_ = p;
        hasDirection_ = false;
        return;
    }
    if (hasPending_ && !Fits(p)) {
        // The run ends at the point before: it becomes a vertex and the start of the next run.
        out_->append(pending_);
        anchor_ = pending_;
        hasDirection_ = false;
        Fits(p);
    } else if (!hasPending_) {
        Fits(p);
    }
    pending_ = p;
    hasPending_ = true;
}

void TrackReducer::Finish() {
    if (hasPending_) out_->append(pending_);
    hasPending_ = false;
    started_ = false;
}

bool TrackReducer::Fits(QPointF p) {
    const QPointF v = p - anchor_;
    if (!hasDirection_) {
        const double square = QPointF::dotProduct(v, v);
        if (square <= kHalfPixel * kHalfPixel) return true;
        const double length = std::sqrt(square);
        direction_ = v / length;
        lowSlope_ = -kHalfPixel / length;
        highSlope_ = kHalfPixel / length;
        farthest_ = length;
        hasDirection_ = true;
        return true;
    }
    // Along and across the run's first direction.
    const double along = QPointF::dotProduct(v, direction_);
    const double across = Cross(direction_, v);
    // A track that turns back is no longer one straight run from the anchor.
    if (along < farthest_ - kHalfPixel) return false;
    if (along <= kHalfPixel) return std::fabs(across) <= kHalfPixel;
    const double perAlong = 1 / along;
    const double slope = across * perAlong;
    if (slope < lowSlope_ || slope > highSlope_) return false;
    // The lines from the anchor whose slope stays in [low, high] pass within half a pixel of
    // every point of the run.
    lowSlope_ = std::max(lowSlope_, (across - kHalfPixel) * perAlong);
    highSlope_ = std::min(highSlope_, (across + kHalfPixel) * perAlong);
    farthest_ = std::max(farthest_, along);
    return true;
}

}  // namespace kraneol
