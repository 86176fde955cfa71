/*
 * Draws one or more grids side by side as hill-shaded colour images with axes, a scale bar, a
 * north arrow and one shared colour bar. The GridPicture constructor does the costly work once: it
 * builds one FieldColourScale from the values of all panels, then turns each grid into an image
 * through HillShade and ShadedGridImage. Render and GridRects both place the panels with LayoutOf
 * and FittedRect, so they agree for the same area. Only pointers to the grids are kept, and their
 * geometry is read again at each drawing, so the grids must outlive the picture.
 */
#include "grid_picture.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "data/text_language.h"
#include "map_furniture.h"
#include "plot_axis.h"
#include "plot_file.h"
#include "plot_font.h"
#include "survey_map_style.h"

namespace kraneol {
namespace {

// The ink, the frames and the texts of the survey map, which the picture sits beside.
using map_style::kFrame;
using map_style::kInk;
using map_style::Number;
using map_style::Text;

constexpr double kTitleHeight = 44;
constexpr double kPanelTitleHeight = 26;
constexpr double kLeftMargin = 84;
constexpr double kBottomMargin = 40;
// Wider than kLeftMargin, because the labels of the next panel's vertical axis reach that far left
// of its frame and have to fit in the gap.
constexpr double kPanelGap = 96;
constexpr double kLegendWidth = 150;
constexpr double kEdge = 16;

// The equalised scale's steps: enough that neighbouring colours cannot be told apart.
constexpr std::size_t kQuantiles = 257;
// The most values a scale is worked out from: a regular sample beyond it.
constexpr std::size_t kScaleSample = 1'000'000;

// The field's ramp: dark blue through cyan, green and yellow to red and magenta, as magnetic maps
// are coloured.
QColor RampColour(double position) {
    struct Stop {
        double at;
        int r, g, b;
    };
    static constexpr std::array<Stop, 7> kStops = {{{0.0, 20, 20, 140},
                                                    {0.18, 0, 100, 230},
                                                    {0.36, 0, 190, 210},
                                                    {0.52, 60, 200, 80},
                                                    {0.68, 245, 225, 30},
                                                    {0.84, 245, 120, 20},
                                                    {1.0, 200, 20, 110}}};
    position = std::clamp(position, 0.0, 1.0);
    // Starts at 1 so that there is a stop before it, and the search ends at the last stop at the
    // latest. Position 0.44 gives k = 3, between 0.36 and 0.52, so t = 0.5 and the colour is (30,
    // 195, 145).
    std::size_t k = 1;
    while (k + 1 < kStops.size() && kStops[k].at < position) ++k;
    const Stop& a = kStops[k - 1];
    const Stop& b = kStops[k];
    const double t = (position - a.at) / (b.at - a.at);
    const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

// ColorBrewer's RdBu, blue below 0 and red above, white at 0.
QColor DifferenceColour(double position) {
    static constexpr std::array<std::array<int, 3>, 7> kStops = {{{33, 102, 172},
                                                                  {103, 169, 207},
                                                                  {209, 229, 240},
                                                                  {247, 247, 247},
                                                                  {253, 219, 199},
                                                                  {239, 138, 98},
                                                                  {178, 24, 43}}};
    // These stops are evenly spaced, so the segment follows directly from the position: 0.5 gives
    // 3, the near white middle.
    const double at = std::clamp(position, 0.0, 1.0) * (kStops.size() - 1);
    // Position 1 gives 6, the last stop; k is held at 5 and t becomes 1, so that k + 1 stays
    // inside the table.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(at), kStops.size() - 2);
    const double t = at - static_cast<double>(k);
    const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(mix(kStops[k][0], kStops[k + 1][0]), mix(kStops[k][1], kStops[k + 1][1]),
                  mix(kStops[k][2], kStops[k + 1][2]));
}

std::vector<double> SampleOf(const std::vector<const Grid*>& grids) {
    std::size_t count = 0;
    for (const Grid* grid : grids) count += grid->values.size();
    // 3,000,000 nodes give a stride of 3. Below kScaleSample the division gives 0, which std::max
    // lifts to 1, as the remainder below cannot be taken by 0.
    const std::size_t stride = std::max<std::size_t>(1, count / kScaleSample);
    std::vector<double> sample;
    // Runs on from one grid to the next and counts empty nodes too, so each grid weighs in the
    // sample by its finite nodes.
    std::size_t index = 0;
    for (const Grid* grid : grids)
        for (const double value : grid->values)
            if (index++ % stride == 0 && std::isfinite(value)) sample.push_back(value);
    return sample;
}

// The picture's parts in `area`: each panel's frame (its title above it) and the colour bar.
struct PictureLayout {
    std::vector<QRectF> panels;
    QRectF colourBar;
};

// Splits the width left of the legend evenly between the panels, whatever the shapes of their
// grids; FittedRect later fits each grid into its share. The number of panels must not be 0.
PictureLayout LayoutOf(const QRectF& area, std::size_t panels) {
    PictureLayout layout;
    const double top = area.top() + kTitleHeight + kPanelTitleHeight;
    const double bottom = area.bottom() - kBottomMargin;
    const double right = area.right() - kLegendWidth;
    const double count = static_cast<double>(panels);
    // Two panels in an area 2000 wide: (1850 - 84 - 96) / 2 = 835 each, the first from 84 and the
    // second from 1015 to 1850. The floor of 10 keeps the size positive in a very small area.
    const double width =
        std::max(10.0, (right - area.left() - kLeftMargin - kPanelGap * (count - 1)) / count);
    for (std::size_t k = 0; k < panels; ++k) {
        const double left =
            area.left() + kLeftMargin + static_cast<double>(k) * (width + kPanelGap);
        layout.panels.emplace_back(left, top, width, std::max(10.0, bottom - top));
    }
    // Starts 30 below the top of the panels because DrawFieldColourBar writes the title in the 30
    // above the bar.
    layout.colourBar = QRectF(right + 44, top + 30, 22, std::max(10.0, bottom - top - 60));
    return layout;
}

// The rectangle of the grid's cells fitted into `panel` at one scale across and up.
QRectF FittedRect(const GridGeometry& g, const QRectF& panel) {
    // Counts whole cells, not the distances between nodes, so the rectangle reaches to the outer
    // edges of the border cells. Both sizes must be above 0, as they are divided by below.
    const double width = static_cast<double>(g.columns) * g.cell;
    const double height = static_cast<double>(g.rows) * g.cell;
    // The smaller of the two ratios, so that the grid fits both ways and keeps its proportions. A
    // grid of 10000 by 5000 in a panel of 835 by 500 takes 0.0835 and becomes 835 by 417.5,
    // centred.
    const double scale = std::min(panel.width() / width, panel.height() / height);
    const QSizeF size(width * scale, height * scale);
    return QRectF(panel.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

}  // namespace

// Takes one sample from all the grids together, so that a colour means the same value in every
// panel. A Difference scale then keeps only limit_, an Equalised one only quantiles_, and the
// other methods choose by kind_ which of them to read.
FieldColourScale::FieldColourScale(const std::vector<const Grid*>& grids, Kind kind) : kind_(kind) {
    std::vector<double> sample = SampleOf(grids);
    // Grids without a finite value still get a scale: the code below reads the last element and
    // subtracts 1 from the size, which needs at least one value.
    if (sample.empty()) sample.push_back(0);
    std::sort(sample.begin(), sample.end());
    if (kind == Kind::Difference) {
        std::vector<double> magnitudes;
        for (const double value : sample) magnitudes.push_back(std::fabs(value));
        std::sort(magnitudes.begin(), magnitudes.end());
        // The 99th percentile of the magnitudes, with the index cut down: of 51 values it is 49,
        // the second largest. A few extreme differences thus do not pale the rest.
        limit_ =
            magnitudes[static_cast<std::size_t>(0.99 * static_cast<double>(magnitudes.size() - 1))];
        // When nearly all differences are 0 the percentile is 0 as well. The largest magnitude
        // then serves, or 0.001 if that is smaller, because Position divides by limit_.
        if (!(limit_ > 0)) limit_ = std::max(magnitudes.back(), 1e-3);
        return;
    }
    quantiles_.resize(kQuantiles);
    // From the smallest value at k = 0 to the largest at k = 256. Of 1025 sorted values every
    // fourth is taken; a small sample, or one with many equal values, gives runs of equal
    // quantiles, which Position has to handle.
    for (std::size_t k = 0; k < kQuantiles; ++k)
        quantiles_[k] = sample[k * (sample.size() - 1) / (kQuantiles - 1)];
}

// Where a value lies on the scale, from 0 to 1. A difference is linear about 0.5: with a limit of
// 50, the value 25 gives 0.75. An equalised value gets its rank among the quantiles, so that each
// stretch of colour covers about as many nodes as any other of its length. The value must not be
// NaN; ShadedGridImage skips such nodes before it asks for a colour.
double FieldColourScale::Position(double value) const {
    if (kind_ == Kind::Difference) return std::clamp(0.5 + 0.5 * value / limit_, 0.0, 1.0);
    // After these two tests the value lies strictly between the first and the last quantile, so
    // `low` is neither the beginning nor the end, and k - 1 below is a valid index.
    if (value <= quantiles_.front()) return 0;
    if (value >= quantiles_.back()) return 1;
    // Within the run of equal quantiles that holds the value, its middle.
    const auto low = std::lower_bound(quantiles_.begin(), quantiles_.end(), value);
    const auto high = std::upper_bound(quantiles_.begin(), quantiles_.end(), value);
    const auto steps = static_cast<double>(kQuantiles - 1);
    // If quantiles 100 to 103 all equal the value, the result is (100 + 103) / 2 / 256, about
    // 0.396. Either end of the run would shift a common value to one side of its share of the
    // colours.
    if (low != high)
        return (static_cast<double>(low - quantiles_.begin()) +
                static_cast<double>(high - quantiles_.begin() - 1)) /
               2 / steps;
    // No quantile equals the value here, so a < value < b and the division below is never by 0.
    const auto k = static_cast<std::size_t>(low - quantiles_.begin());
    const double a = quantiles_[k - 1];
    const double b = quantiles_[k];
    return (static_cast<double>(k - 1) + (value - a) / (b - a)) / steps;
}

// The way back from Position, for the colour bar. It is not exact on an equalised scale with runs
// of equal quantiles: all positions within a run give one value, and Position returns the middle
// of the run for it.
double FieldColourScale::ValueAt(double position) const {
    position = std::clamp(position, 0.0, 1.0);
    if (kind_ == Kind::Difference) return (2 * position - 1) * limit_;
    const double at = position * static_cast<double>(kQuantiles - 1);
    // Position 1 gives 256, the last quantile; k is held at 255 so that k + 1 exists.
    const std::size_t k = std::min(static_cast<std::size_t>(at), kQuantiles - 2);
    const double t = at - static_cast<double>(k);
    return quantiles_[k] + (quantiles_[k + 1] - quantiles_[k]) * t;
}

QColor FieldColourScale::Colour(double value) const {
    return kind_ == Kind::Difference ? DifferenceColour(Position(value))
                                     : RampColour(Position(value));
}

// The light on each node, from 0 to 1, row by row as in the grid. A first pass finds the slopes
// and their mean square, and only then can a second one scale the slopes and light them, because
// the scaling depends on the whole grid.
std::vector<float> HillShade(const Grid& grid, double azimuth, double elevation) {
    const GridGeometry& g = grid.geometry;
    // What the formula at the end gives for a level surface. Nodes without a slope of their own
    // keep it, so that they look flat and not dark.
    const double flat = std::sin(elevation * std::numbers::pi / 180);
    std::vector<float> shade(g.Count(), static_cast<float>(flat));
    if (g.columns < 2 || g.rows < 2) return shade;
    // The gradient by differences over the nearest nodes either way (one way at an edge or a gap).
    std::vector<std::array<float, 2>> gradient(g.Count(), {0.0f, 0.0f});
    // Tells a node whose slope could not be found from one whose slope is truly 0, as both have
    // zeros in `gradient`.
    std::vector<bool> known(g.Count(), false);
    double squares = 0;
    std::size_t count = 0;
    const auto value = [&](std::size_t c, std::size_t r) { return grid.At(c, r); };
    for (std::size_t r = 0; r < g.rows; ++r) {
        for (std::size_t c = 0; c < g.columns; ++c) {
            if (!std::isfinite(value(c, r))) continue;
            // With a cell of 50, neighbours 100 and 120 give 20 / 100 = 0.2. If the one before is
            // missing and the middle is 112, the slope is 8 / 50 = 0.16. With neither there is no
            // slope and the result is false.
            const auto difference = [&](double before, double after, double middle, double& slope) {
                if (std::isfinite(before) && std::isfinite(after)) {
                    slope = (after - before) / (2 * g.cell);
                } else if (std::isfinite(after)) {
                    slope = (after - middle) / g.cell;
                } else if (std::isfinite(before)) {
                    slope = (middle - before) / g.cell;
                } else {
                    return false;
                }
                return true;
            };
            const double middle = value(c, r);
            // Beyond the grid's border kEmptyNode is passed as the neighbour, so that an edge is
            // handled in the same way as a gap. This needs kEmptyNode to be a value that is not
            // finite.
            double east = 0;
            double north = 0;
            const bool alongX =
                difference(c > 0 ? value(c - 1, r) : kEmptyNode,
                           c + 1 < g.columns ? value(c + 1, r) : kEmptyNode, middle, east);
            // Rows run from the north: the row after is to the south.
            const bool alongY = difference(r + 1 < g.rows ? value(c, r + 1) : kEmptyNode,
                                           r > 0 ? value(c, r - 1) : kEmptyNode, middle, north);
            // The light needs both components; a node with neighbours in one direction only stays
            // at the flat light and does not count in the mean.
            if (!alongX || !alongY) continue;
            const std::size_t n = r * g.columns + c;
            gradient[n] = {static_cast<float>(east), static_cast<float>(north)};
            known[n] = true;
            squares += east * east + north * north;
            ++count;
        }
    }
    // A grid with no slopes, or a level one, would lead to a division by 0 below.
    if (count == 0 || !(squares > 0)) return shade;
    // Brings the root mean square slope to 1, a rise of 45 degrees, so that the relief looks
    // equally strong whatever the units of the values and the cell: a typical slope of 0.02 is
    // multiplied by 50.
    const double exaggeration = 1 / std::sqrt(squares / static_cast<double>(count));
    const double a = azimuth * std::numbers::pi / 180;
    const double e = elevation * std::numbers::pi / 180;
    // The unit vector towards the sun, its azimuth counted clockwise from north: 90 degrees puts
    // all of the horizontal part into sunEast.
    const double sunEast = std::sin(a) * std::cos(e);
    const double sunNorth = std::cos(a) * std::cos(e);
    const double sunUp = std::sin(e);
    for (std::size_t n = 0; n < g.Count(); ++n) {
        if (!known[n]) continue;
        const double gx = exaggeration * gradient[n][0];
        const double gy = exaggeration * gradient[n][1];
        // The surface's normal (-gx, -gy, 1), normalised, against the sun.
        const double light =
            (-gx * sunEast - gy * sunNorth + sunUp) / std::sqrt(gx * gx + gy * gy + 1);
        // A slope turned away from the sun gives a negative product, which counts as no light.
        shade[n] = static_cast<float>(std::max(0.0, light));
    }
    return shade;
}

// Makes an image of one pixel per node, the first row of the grid at the top. `shade` must hold a
// value for each node in the order HillShade gives them.
QImage ShadedGridImage(const Grid& grid, const FieldColourScale& scale,
                       const std::vector<float>& shade) {
    const GridGeometry& g = grid.geometry;
    QImage image(static_cast<int>(g.columns), static_cast<int>(g.rows),
                 QImage::Format_ARGB32_Premultiplied);
    // Nodes without a value are skipped below and stay transparent; a new QImage has undefined
    // pixels until it is filled.
    image.fill(Qt::transparent);
    for (std::size_t r = 0; r < g.rows; ++r) {
        // Pixels are written straight into the row. That suits the premultiplied format because
        // qRgb sets full opacity, where premultiplied and plain colours are the same.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(r)));
        for (std::size_t c = 0; c < g.columns; ++c) {
            const double value = grid.At(c, r);
            if (!std::isfinite(value)) continue;
            const QColor colour = scale.Colour(value);
            // Half the light from the sun, half all around, so that no slope goes black.
            const double light = 0.5 + 0.5 * static_cast<double>(shade[r * g.columns + c]);
            const auto lit = [light](int channel) {
                // The factor runs from 0.6 in full shade to 1.2 in full light, so a channel of 200
                // becomes 120 to 240, while 230 in full light would be 276 and is cut to 255.
                return std::clamp(static_cast<int>(std::lround(channel * light * 1.2)), 0, 255);
            };
            line[c] = qRgb(lit(colour.red()), lit(colour.green()), lit(colour.blue()));
        }
    }
    return image;
}

QString FieldScaleTitle(FieldColourScale::Kind kind) {
    return kind == FieldColourScale::Kind::Difference
               ? Text(Translated("GridPicture", "Разность, нТл"))
               : Text(Translated("GridPicture", "Поле, нТл"));
}

void DrawFieldColourBar(QPainter& painter, const QRectF& bar, const FieldColourScale& scale,
                        const QString& title, double width) {
    const int steps = std::max(1, static_cast<int>(bar.height()));
    for (int k = 0; k < steps; ++k) {
        // The middle of the row, counted from the top: in a bar of 100 rows the first is at 0.995.
        const double position = 1 - (k + 0.5) / steps;
        // Goes through the value instead of colouring the position directly, so that a run of
        // equal quantiles shows the one colour its value has in the images.
        painter.fillRect(QRectF(bar.left(), bar.top() + k, bar.width(), 1.0),
                         scale.Colour(scale.ValueAt(position)));
    }
    painter.setPen(kFrame);
    painter.drawRect(bar);
    painter.setPen(kInk);
    painter.setFont(PlotFont(12, true));
    painter.drawText(QRectF(bar.left() - 16, bar.top() - 30, width - 30, 22),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setFont(PlotFont(11));
    // Labels a dozen along the bar, at round values of its positions (equalised: uneven apart).
    constexpr int kLabels = 10;
    // Far enough from the bar for the first label to pass the distance test.
    double lastY = -1e9;
    for (int k = 0; k <= kLabels; ++k) {
        const double raw = scale.ValueAt(static_cast<double>(k) / kLabels);
        // About a fiftieth of the range, much finer than the spacing of the labels, so that
        // rounding moves a value only a little.
        const double step = NiceStep((scale.Highest() - scale.Lowest()) / 50);
        const double value = std::round(raw / step) * step;
        // Placed anew from the rounded value, so that the tick points at the number it shows. A
        // value rounded past an end of the scale is held at that end by Position.
        const double y = bar.bottom() - scale.Position(value) * bar.height();
        // Labels are 16 high and would overlap if closer. This also drops the repeated labels that
        // a long run of equal quantiles gives.
        if (std::fabs(y - lastY) < 16) continue;
        lastY = y;
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 4, y));
        painter.drawText(QRectF(bar.right() + 7, y - 8, width, 16),
                         Qt::AlignLeft | Qt::AlignVCenter, Number(value, DecimalsOf(step)));
    }
}

// The scale is worked out from panels_, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so panels_ has to be declared before
// scale_. Each panel's grid pointer must not be null.
GridPicture::GridPicture(std::vector<GridPanel> panels, FieldColourScale::Kind kind)
    : panels_(std::move(panels)), scale_([&] {
          std::vector<const Grid*> grids;
          for (const GridPanel& panel : panels_) grids.push_back(panel.grid);
          return FieldColourScale(grids, kind);
      }()) {
    // Added in the order of the panels, as Render pairs images_ and panels_ by index.
    for (const GridPanel& panel : panels_)
        images_.push_back(ShadedGridImage(*panel.grid, scale_, HillShade(*panel.grid)));
}

// Chooses a height at which the first panel's grid fills its frame; grids of another shape are
// fitted into the same frame. There must be at least one panel.
QSize GridPicture::Size() const {
    const int width = panels_.size() > 1 ? 2000 : 1200;
    const GridGeometry& g = panels_.front().grid->geometry;
    const PictureLayout probe = LayoutOf(QRectF(0, 0, width, 1000), panels_.size());
    const double shape = static_cast<double>(g.rows) / static_cast<double>(g.columns);
    // The second term is what the titles and margins take, 44 + 26 + 40 = 110. One panel is 966
    // wide, so a grid of 100 rows and 200 columns gives 966 * 0.5 + 110 = 593.
    double height = probe.panels.front().width() * shape + (1000 - probe.panels.front().height());
    // A grid without columns makes the shape infinite or NaN, and a NaN would pass through
    // std::clamp into the conversion to int.
    if (!std::isfinite(height)) height = 1000;
    return {width, static_cast<int>(std::clamp(height, 500.0, 1500.0))};
}

// Where Render puts each grid, without its axes and titles, in the order of the panels. The answer
// holds only for the area that is also given to Render.
std::vector<QRectF> GridPicture::GridRects(const QRectF& area) const {
    const PictureLayout layout = LayoutOf(area, panels_.size());
    std::vector<QRectF> rects;
    for (std::size_t k = 0; k < panels_.size(); ++k)
        rects.push_back(FittedRect(panels_[k].grid->geometry, layout.panels[k]));
    return rects;
}

// Draws from the images made in the constructor, so it can be repeated for other areas without
// colouring the grids again. The outer save and restore give the caller the painter back as it
// was.
void GridPicture::Render(QPainter& painter, const QRectF& area) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(kInk);
    painter.setFont(PlotFont(18, true));
    painter.drawText(
        QRectF(area.left() + kEdge, area.top(), area.width() - 2 * kEdge, kTitleHeight),
        Qt::AlignLeft | Qt::AlignVCenter, Text(Translated("GridPicture", "Поле съёмки")));
    const PictureLayout layout = LayoutOf(area, panels_.size());
    for (std::size_t k = 0; k < panels_.size(); ++k) {
        const GridGeometry& g = panels_[k].grid->geometry;
        const QRectF frame = FittedRect(g, layout.panels[k]);
        painter.setFont(PlotFont(14, true));
        painter.setPen(kInk);
        painter.drawText(
            QRectF(frame.left(), frame.top() - kPanelTitleHeight, frame.width(), kPanelTitleHeight),
            Qt::AlignLeft | Qt::AlignVCenter, panels_[k].title);
        // Smooths only when there are more columns than pixels across. An enlarged grid keeps its
        // cells as sharp squares: 400 columns in 835 pixels are not blurred.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, frame.width() < g.columns);
        painter.drawImage(frame, images_[k]);
        // Axes: the survey's coordinates of the cells' outer edges.
        const double unitsPerPixel = static_cast<double>(g.columns) * g.cell / frame.width();
        // The geometry's west and north are the centres of the border cells, so the frame begins
        // half a cell further out: 975 for a west of 1000 and a cell of 50.
        const double west = g.west - g.cell / 2;
        const double north = g.north + g.cell / 2;
        const double east = west + frame.width() * unitsPerPixel;
        const double south = north - frame.height() * unitsPerPixel;
        painter.setFont(PlotFont(11));
        painter.setPen(kInk);
        // Asks for about one interval in 140 pixels, so 5 for a frame 835 wide, and for no fewer
        // than 2 in a narrow one.
        const PlotAxis xAxis =
            NiceAxis(west, east, std::max(2, static_cast<int>(frame.width() / 140)));
        for (const double x : Ticks(xAxis)) {
            // The axis may be widened to round values, and its outer ticks would then fall outside
            // the frame.
            if (x < west || x > east) continue;
            const double px = frame.left() + (x - west) / unitsPerPixel;
            painter.drawLine(QPointF(px, frame.bottom()), QPointF(px, frame.bottom() + 4));
            painter.drawText(QRectF(px - 60, frame.bottom() + 5, 120, 16),
                             Qt::AlignHCenter | Qt::AlignTop, Number(x, xAxis.decimals));
        }
        const PlotAxis yAxis =
            NiceAxis(south, north, std::max(2, static_cast<int>(frame.height() / 90)));
        for (const double y : Ticks(yAxis)) {
            if (y < south || y > north) continue;
            // Measured down from the north edge, as pixels grow downwards and coordinates upwards.
            const double py = frame.top() + (north - y) / unitsPerPixel;
            painter.drawLine(QPointF(frame.left() - 4, py), QPointF(frame.left(), py));
            painter.drawText(QRectF(frame.left() - kLeftMargin, py - 8, kLeftMargin - 6, 16),
                             Qt::AlignRight | Qt::AlignVCenter, Number(y, yAxis.decimals));
        }
        painter.save();
        // Keeps the scale bar and the arrow inside a small frame. The restore below lifts the clip
        // again, which would otherwise cut off the outer half of the frame's line and the next
        // panel.
        painter.setClipRect(frame, Qt::IntersectClip);
        painter.setFont(PlotFont(11));
        DrawScaleBar(painter, frame, unitsPerPixel, scaleUnit_);
        DrawNorthArrow(painter, frame);
        painter.setBrush(Qt::NoBrush);
        painter.restore();
        painter.setPen(kFrame);
        // drawRect fills with the current brush, which would cover the image just drawn.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
    }

    DrawFieldColourBar(painter, layout.colourBar, scale_, FieldScaleTitle(scale_.ScaleKind()),
                       kLegendWidth);
    painter.restore();
}

// Picks the titles and the kind of scale for each choice of panels. `first` is whatever the single
// or left panel shows: for Difference it must already hold the differences, as nothing is
// subtracted here. `second` is used for BeforeAndAfter only and must not be null there. The
// picture keeps pointers to both grids, so they have to outlive it.
GridPicture LevellingGridPicture(GridPanels panels, const Grid& first, const Grid* second,
                                 bool micro) {
    const QString after = micro ? Text(Translated("GridPicture", "После микровыравнивания"))
                                : Text(Translated("SurveyMap", "После выравнивания"));
    switch (panels) {
        case GridPanels::FieldAlone:
            return GridPicture({{&first, Text(Translated("GridPicture", "Поле как прочитано"))}},
                               FieldColourScale::Kind::Equalised);
        case GridPanels::BeforeAndAfter:
            return GridPicture(
                {{&first, Text(Translated("SurveyMap", "До выравнивания"))}, {second, after}},
                FieldColourScale::Kind::Equalised);
        case GridPanels::AfterAlone:
            return GridPicture({{&first, after}}, FieldColourScale::Kind::Equalised);
        // Leaves for the return after the switch, so that the function ends with a picture on
        // every path.
        case GridPanels::Difference:
            break;
    }
    return GridPicture(
        {{&first, Text(Translated("GridPicture", "Разность: после минус до выравнивания"))}},
        FieldColourScale::Kind::Difference);
}

// Hands SavePicture the size and a function that draws, so the same Render serves whatever painter
// and area it is given.
void SaveGridPicture(const GridPicture& picture, const std::filesystem::path& path,
                     const std::vector<KeptFile>& kept) {
    SavePicture(
        path, picture.Size(), Text(Translated("GridPicture", "Поле съёмки")),
        [&](QPainter& painter, const QRectF& area) { picture.Render(painter, area); }, kept);
}

}  // namespace kraneol
