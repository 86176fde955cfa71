#pragma once

#include <QRectF>

#include "colour_scale.h"

class QPainter;

namespace kraneol {

// How far below the colour bar the legend's marks reach, pixels.
inline constexpr double kLegendMarksHeight = 104;

// Draws the survey map's legend: the colour bar of the mis-ties in `colourBar` under its title,
// and below it what the ring (beyond `tolerance`, nT) and the two kinds of track mean, the texts
// reaching the right edge of `area` (less its margin).
void DrawSurveyMapLegend(QPainter& painter, const QRectF& colourBar, const QRectF& area,
                         const DivergingScale& scale, double tolerance);

}  // namespace kraneol
