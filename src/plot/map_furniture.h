#pragma once

#include <QRectF>
#include <QString>

#include "crossover/line_data.h"

class QPainter;

namespace kraneol {

// What a map's scale bar is in: the unit of the line data's CRS (metres, or another as PROJ names
// it) with the CRS's name where they have one, else the units of the survey's own plane, which
// line data do not name.
QString ScaleUnit(const LineData& data);

// The scale bar at the bottom left of `panel`, about a fifth of its width, labelled with its
// length and `unit`, on a white ground.
void DrawScaleBar(QPainter& painter, const QRectF& panel, double unitsPerPixel,
                  const QString& unit);

// The north arrow at the top right of `panel`.
void DrawNorthArrow(QPainter& painter, const QRectF& panel);

}  // namespace kraneol
