/*
 * Converts survey points to panel pixels and back, each function undoing the other; y changes sign
 * because pixels count downwards, and unitsPerPixel must not be zero.
 */
#include "map_view.h"

namespace kraneol {

QPointF MapPixel(const QRectF& panel, const MapView& view, double x, double y) {
    return {panel.center().x() + (x - view.centreX) / view.unitsPerPixel,
            panel.center().y() - (y - view.centreY) / view.unitsPerPixel};
}

QPointF MapPoint(const QRectF& panel, const MapView& view, const QPointF& pixel) {
    return {view.centreX + (pixel.x() - panel.center().x()) * view.unitsPerPixel,
            view.centreY - (pixel.y() - panel.center().y()) * view.unitsPerPixel};
}

}  // namespace kraneol
