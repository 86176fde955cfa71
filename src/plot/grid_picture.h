#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <filesystem>
#include <vector>

#include "data/output_target.h"
#include "grid/grid.h"

class QPainter;

namespace kraneol {

// The colours of a field's values. Histogram-equalised (the default for a field): each colour of
// the ramp spans as many nodes as the next, so that the weak stripes and tilts a levelling leaves
// show beside anomalies of thousands of nT, which on a linear scale would take every colour but
// one. Linear about 0 (for a difference): white at 0, blue below and red above, the ends at the
// largest magnitude (its 99th percentile, so that a few spikes do not wash out the rest).
class FieldColourScale {
public:
    enum class Kind { Equalised, Difference };

    // The scale of the values of `grids` (their empty nodes aside) together.
    FieldColourScale(const std::vector<const Grid*>& grids, Kind kind);

    Kind ScaleKind() const { return kind_; }
    // Where `value` falls on the scale, from 0 (the lowest colour) to 1 (the highest).
    double Position(double value) const;
    // The value at `position` (0 to 1), the inverse of Position.
    double ValueAt(double position) const;
    QColor Colour(double value) const;
    double Lowest() const { return ValueAt(0); }
    double Highest() const { return ValueAt(1); }

private:
    Kind kind_;
    std::vector<double> quantiles_;  // Equalised: the values at positions k / (size - 1)
    double limit_ = 1;               // Difference: the value of either end
};

// How light each node of `grid` is under a sun from `azimuth` degrees clockwise from north and
// `elevation` degrees above the horizon, from 0 to 1 (a flat grid sin(elevation)), the slopes
// from the grid's gradient with the relief exaggerated so that the root mean square slope is 45°;
// an empty node, or one without a neighbour either way, as flat.
std::vector<float> HillShade(const Grid& grid, double azimuth = 45, double elevation = 45);

// The image of `grid`, a pixel a node (north up), coloured by `scale` and shaded by `shade`
// (HillShade); the empty nodes transparent.
QImage ShadedGridImage(const Grid& grid, const FieldColourScale& scale,
                       const std::vector<float>& shade);

// The title of a colour bar of `kind`: the field, or the difference, in nT.
QString FieldScaleTitle(FieldColourScale::Kind kind);

// The colour bar of `scale` in `bar`: the colours from the lowest (bottom) to the highest, `title`
// above it and the values at round steps right of it, in texts at most `width` wide.
void DrawFieldColourBar(QPainter& painter, const QRectF& bar, const FieldColourScale& scale,
                        const QString& title, double width);

// One panel of a grid picture: the grid and its title.
struct GridPanel {
    const Grid* grid;
    QString title;
};

// The shaded field as geophysicists draw it: one or two panels side by side on one colour scale,
// each with axes in the survey's units, a scale bar and a north arrow, and a colour bar in nT.
// The grids must outlive it.
class GridPicture {
public:
    GridPicture(std::vector<GridPanel> panels, FieldColourScale::Kind kind);

    QSize Size() const;
    void Render(QPainter& painter, const QRectF& area) const;
    const FieldColourScale& Scale() const { return scale_; }
    // What the scale bar says its length is in (ScaleUnit of the line data gridded).
    void SetScaleUnit(const QString& unit) { scaleUnit_ = unit; }
    // Where each panel's grid is drawn in a picture of `area` (its cells' outer edges).
    std::vector<QRectF> GridRects(const QRectF& area) const;

private:
    std::vector<GridPanel> panels_;
    FieldColourScale scale_;
    std::vector<QImage> images_;
    QString scaleUnit_;
};

// What a levelling's grid picture shows: the field as read alone (no levelling), before and
// after side by side, after alone, or after less before.
enum class GridPanels { FieldAlone, BeforeAndAfter, AfterAlone, Difference };

// The picture of `first` (the field as read; after; or the difference after - before) and, for
// BeforeAndAfter, `second` (after), with their titles; after is micro-levelled when `micro`. The
// grids must outlive it.
GridPicture LevellingGridPicture(GridPanels panels, const Grid& first, const Grid* second = nullptr,
                                 bool micro = false);

// Writes `picture` to `path` (PNG or SVG, as SavePicture) at its own size.
void SaveGridPicture(const GridPicture& picture, const std::filesystem::path& path,
                     const std::vector<KeptFile>& kept = {});

}  // namespace kraneol
