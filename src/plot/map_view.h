#pragma once

#include <QPointF>
#include <QRectF>

namespace kraneol {

// The part of the survey in sight: the survey's point at the middle of each panel and the survey
// units a pixel spans, the same across and up (north is up).
struct MapView {
    double centreX = 0;
    double centreY = 0;
    double unitsPerPixel = 1;
};

// The pixel of the survey point (x, y) in `panel` seen through `view`, and back.
QPointF MapPixel(const QRectF& panel, const MapView& view, double x, double y);
QPointF MapPoint(const QRectF& panel, const MapView& view, const QPointF& pixel);

}  // namespace kraneol
