/*
 * Shades and colours grids into images once, at construction, and later stretches the visible part
 * of an image into a map panel. The constructors build the colour scale before the images, which
 * are coloured by it. Render turns the panel's corners into survey coordinates, then into a range
 * of nodes, and maps that range back to panel pixels.
 */
#include "map_field.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <future>

namespace kraneol {

namespace {

QImage ImageOf(const Grid& grid, const FieldColourScale& scale) {
    return ShadedGridImage(grid, scale, HillShade(grid));
}

}  // namespace

// Relies on scale_ being declared before images_, since members are initialised in that order.
// Nodes are cell centres, so the extent starts half a cell out: west 100, cell 10 and 5 columns
// give 95 to 145. Its top() holds the north edge.
MapField::MapField(const Grid& grid, FieldColourScale::Kind kind, QString caption)
    : scale_({&grid}, kind),
      images_{ImageOf(grid, scale_)},
      extent_(grid.geometry.west - grid.geometry.cell / 2,
              grid.geometry.north + grid.geometry.cell / 2,
              static_cast<double>(grid.geometry.columns) * grid.geometry.cell,
              static_cast<double>(grid.geometry.rows) * grid.geometry.cell),
      cell_(grid.geometry.cell),
      caption_(std::move(caption)) {}

MapField::MapField(const Grid& before, const Grid& after, FieldColourScale::Kind kind,
                   QString caption)
    : scale_({&before, &after}, kind),
      extent_(before.geometry.west - before.geometry.cell / 2,
              before.geometry.north + before.geometry.cell / 2,
              static_cast<double>(before.geometry.columns) * before.geometry.cell,
              static_cast<double>(before.geometry.rows) * before.geometry.cell),
      cell_(before.geometry.cell),
      caption_(std::move(caption)) {
    // The two images side by side on two threads: each is a pass over every node.
    auto second = std::async(std::launch::async, [&] { return ImageOf(after, scale_); });
    // The order matters: Image takes index 0 as before and 1 as after. Both threads only read
    // scale_.
    images_.push_back(ImageOf(before, scale_));
    images_.push_back(second.get());
}

void MapField::Render(QPainter& painter, const QRectF& panel, const MapView& view,
                      bool after) const {
    const QImage& image = Image(after);
    if (image.isNull() || !(view.unitsPerPixel > 0)) return;
    // The survey's part in sight, in the image's pixels (columns from the west, rows from the
    // north), widened to whole nodes and cut to the image.
    const QPointF low = MapPoint(panel, view, panel.bottomLeft());
    const QPointF high = MapPoint(panel, view, panel.topRight());
    const double west = extent_.left();
    const double north = extent_.top();
    // With the west edge at 95 and cells of 10, a view from 118 to 131 gives 2.3 and 3.6, hence
    // columns 2 up to but not including 4.
    const double first = std::max(0.0, std::floor((low.x() - west) / cell_));
    const double last =
        std::min(static_cast<double>(image.width()), std::ceil((high.x() - west) / cell_));
    const double top = std::max(0.0, std::floor((north - high.y()) / cell_));
    const double bottom =
        std::min(static_cast<double>(image.height()), std::ceil((north - low.y()) / cell_));
    // The clamped range is empty when the field lies wholly out of sight.
    if (!(first < last && top < bottom)) return;
    const QRectF source(first, top, last - first, bottom - top);
    // Placed from the widened node edges, not the panel's, so that source and target cover the
    // same ground; the clip trims the overhang.
    const QPointF topLeft = MapPixel(panel, view, west + first * cell_, north - top * cell_);
    const QPointF bottomRight = MapPixel(panel, view, west + last * cell_, north - bottom * cell_);
    painter.save();
    painter.setClipRect(panel, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(topLeft, bottomRight), image, source);
    painter.restore();
}

}  // namespace kraneol
