#include "map_field.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kraneol {

MapField::MapField(const Grid& grid, FieldColourScale::Kind kind, QString caption)
    : scale_({&grid}, kind),
      image_(ShadedGridImage(grid, scale_, HillShade(grid))),
      extent_(grid.geometry.west - grid.geometry.cell / 2,
              grid.geometry.north + grid.geometry.cell / 2,
              static_cast<double>(grid.geometry.columns) * grid.geometry.cell,
              static_cast<double>(grid.geometry.rows) * grid.geometry.cell),
      cell_(grid.geometry.cell),
      caption_(std::move(caption)) {}

void MapField::Render(QPainter& painter, const QRectF& panel, const MapView& view) const {
    if (image_.isNull() || !(view.unitsPerPixel > 0)) return;
    // The survey's part in sight, in the image's pixels (columns from the west, rows from the
    // north), widened to whole nodes and cut to the image.
    const QPointF low = MapPoint(panel, view, panel.bottomLeft());
    const QPointF high = MapPoint(panel, view, panel.topRight());
    const double west = extent_.left();
    const double north = extent_.top();
    const double first = std::max(0.0, std::floor((low.x() - west) / cell_));
    const double last =
        std::min(static_cast<double>(image_.width()), std::ceil((high.x() - west) / cell_));
    const double top = std::max(0.0, std::floor((north - high.y()) / cell_));
    const double bottom =
        std::min(static_cast<double>(image_.height()), std::ceil((north - low.y()) / cell_));
    if (!(first < last && top < bottom)) return;
    const QRectF source(first, top, last - first, bottom - top);
    const QPointF topLeft = MapPixel(panel, view, west + first * cell_, north - top * cell_);
    const QPointF bottomRight = MapPixel(panel, view, west + last * cell_, north - bottom * cell_);
    painter.save();
    painter.setClipRect(panel, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(topLeft, bottomRight), image_, source);
    painter.restore();
}

}  // namespace kraneol
