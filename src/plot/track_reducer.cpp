#include "track_reducer.h"

#include <algorithm>
#include <cmath>

namespace kraneol {
namespace {

constexpr double kHalfPixel = 0.5;

double Cross(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }

}  // namespace

void TrackReducer::Add(QPointF p) {
    const QPoint pixel(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
    if (started_ && pixel == lastPixel_) return;
    lastPixel_ = pixel;
    if (!started_) {
        started_ = true;
        out_->append(p);
        anchor_ = p;
        hasSleeve_ = false;
        farthest_ = 0;
        return;
    }
    if (hasPending_ && !Fits(p)) {
        // The run ends at the point before: it becomes a vertex and the start of the next run.
        out_->append(pending_);
        anchor_ = pending_;
        hasSleeve_ = false;
        farthest_ = 0;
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
    const double length = std::hypot(v.x(), v.y());
    // A track that turns back is no longer one straight run from the anchor.
    if (length < farthest_ - kHalfPixel) return false;
    farthest_ = std::max(farthest_, length);
    if (length <= kHalfPixel) return true;
    const QPointF u = v / length;
    const QPointF n(-u.y(), u.x());
    const double s = kHalfPixel / length;
    const double c = std::sqrt(1 - s * s);
    // The directions from the anchor that pass within half a pixel of p.
    const QPointF lo = c * u - s * n;
    const QPointF hi = c * u + s * n;
    if (!hasSleeve_) {
        lo_ = lo;
        hi_ = hi;
        hasSleeve_ = true;
        return true;
    }
    if (QPointF::dotProduct(v, lo_ + hi_) <= 0 || Cross(lo_, v) < 0 || Cross(v, hi_) < 0)
        return false;
    if (Cross(lo_, lo) > 0) lo_ = lo;
    if (Cross(hi, hi_) > 0) hi_ = hi;
    return true;
}

}  // namespace kraneol
