#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

#include "grid/grid.h"
#include "grid_picture.h"
#include "map_view.h"

class QPainter;

namespace kraneol {

// A gridded field under a survey map's tracks and crossings: the grid drawn once, when it is
// made, into an image of a pixel a node, coloured by its own scale and shaded as the grid picture
// is (ShadedGridImage), the empty nodes transparent; each view of the map only transforms that
// image, so that zooming and panning never grid or colour again. A field of before and after
// holds two grids of one geometry on one colour scale, the first under the map's panel before
// the levelling and the second under the panel after it. Keeps no reference to the grids.
class MapField {
public:
    // `caption` names the field above its colour bar ("Поле после выравнивания").
    MapField(const Grid& grid, FieldColourScale::Kind kind, QString caption);
    // `before` and `after` must be of one geometry.
    MapField(const Grid& before, const Grid& after, FieldColourScale::Kind kind, QString caption);

    const FieldColourScale& Scale() const { return scale_; }
    const QString& Caption() const { return caption_; }
    // The image under the panel after the levelling when `after` (the one image of a field of
    // one grid), or before it.
    const QImage& Image(bool after = false) const {
        return images_[after && images_.size() > 1 ? 1 : 0];
    }
    // The survey's rectangle that the image covers: its cells' outer edges (west, north, width
    // and height in survey units, y up).
    QRectF Extent() const { return extent_; }

    // Draws the part of the field in sight of `view` into `panel` (after the levelling when
    // `after`), clipped to it: each node a square of its cell's size, nearest-neighbour when
    // zoomed in.
    void Render(QPainter& painter, const QRectF& panel, const MapView& view,
                bool after = false) const;

private:
    FieldColourScale scale_;
    std::vector<QImage> images_;
    QRectF extent_;
    double cell_;
    QString caption_;
};

}  // namespace kraneol
