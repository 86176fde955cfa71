#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include "grid/grid.h"
#include "grid_picture.h"
#include "map_view.h"

class QPainter;

namespace kraneol {

// A gridded field under a survey map's tracks and crossings: the grid drawn once, when it is
// made, into an image of a pixel a node, coloured by its own scale and shaded as the grid picture
// is (ShadedGridImage), the empty nodes transparent; each view of the map only transforms that
// image, so that zooming and panning never grid or colour again. Keeps no reference to the grid.
class MapField {
public:
    // `caption` names the field over its colour bar ("Поле до выравнивания, нТл").
    MapField(const Grid& grid, FieldColourScale::Kind kind, QString caption);

    const FieldColourScale& Scale() const { return scale_; }
    const QString& Caption() const { return caption_; }
    const QImage& Image() const { return image_; }
    // The survey's rectangle that the image covers: its cells' outer edges (west, north, width
    // and height in survey units, y up).
    QRectF Extent() const { return extent_; }

    // Draws the part of the field in sight of `view` into `panel`, clipped to it: each node a
    // square of its cell's size, nearest-neighbour when zoomed in.
    void Render(QPainter& painter, const QRectF& panel, const MapView& view) const;

private:
    FieldColourScale scale_;
    QImage image_;
    QRectF extent_;
    double cell_;
    QString caption_;
};

}  // namespace kraneol
