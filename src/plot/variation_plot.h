#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace kraneol {

struct VariationPlotData;

inline constexpr int kVariationPlotMinimumWidth = 720;

// The size in pixels at which the picture is meant to be drawn: a fixed width and a height that
// grows with the number of control lines in its statistics table.
QSize VariationPlotSize(const VariationPlotData& data);

// Draws the variation picture into `area`: over the 24 hours the hourly means of the differences
// (dots whose area grows with the hour's count, the counts written under the hours), the smoothed
// corrections as a line and the rounded corrections as steps; below, the histograms of the
// crossing differences before and after correction on one scale, each with its accuracy; below
// them the statistics by control line. Text sizes are in pixels; the charts stretch with the
// width of `area` (at least kVariationPlotMinimumWidth), the heights of the parts are fixed, so
// an area lower than VariationPlotSize cuts the bottom of the table.
void RenderVariationPlot(QPainter& painter, const QRectF& area, const VariationPlotData& data);

// A count as a label that keeps to a few characters: as it is below 10,000, else in thousands
// ("81k" for 81,382) or millions ("1.3M"), rounded to the nearest.
QString CompactCount(double count);

// The picture's title, also its caption as a file.
QString VariationPlotTitle();

}  // namespace kraneol
