#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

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
//
// Only what lies in the painter's clip is laid out.
void RenderVariationPlot(QPainter& painter, const QRectF& area, const VariationPlotData& data);

// The same picture, for drawing again and again (a window that repaints as it scrolls): what it
// counts over every crossing, the histograms, is counted once, when it is made. `data` must
// outlive it.
class VariationPlot {
public:
    explicit VariationPlot(const VariationPlotData& data);
    ~VariationPlot();
    VariationPlot(const VariationPlot&) = delete;
    VariationPlot& operator=(const VariationPlot&) = delete;

    // As RenderVariationPlot.
    void Render(QPainter& painter, const QRectF& area) const;

private:
    struct Histograms;
    const VariationPlotData& data_;
    std::unique_ptr<const Histograms> histograms_;
};

// A count as a label that keeps to a few characters: as it is below 10,000, else in thousands
// ("81k" for 81,382) or millions ("1.3M"), rounded to the nearest.
QString CompactCount(double count);

// The picture's title, also its caption as a file.
QString VariationPlotTitle();

}  // namespace kraneol
