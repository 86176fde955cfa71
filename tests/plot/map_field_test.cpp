// The field under the survey map: where its cells land in a panel at any zoom and pan, in the
// colours of the grid picture, transparent where the grid is empty; and the map with it.
#include "plot/map_field.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "plot/survey_map.h"

namespace kraneol {
namespace {

// 6 x 4 nodes 10 m apart from (100, 230) east and south, a tilted field with a dome, the node
// (4, 1) empty.
Grid SmallField() {
    Grid grid;
    grid.geometry = {100, 230, 10, 6, 4};
    for (std::size_t r = 0; r < grid.geometry.rows; ++r)
        for (std::size_t c = 0; c < grid.geometry.columns; ++c) {
            const double x = grid.geometry.X(c) - 125;
            const double y = grid.geometry.Y(r) - 215;
            grid.values.push_back(c == 4 && r == 1 ? kEmptyNode
                                                   : 50000 + 0.3 * x - 0.1 * y +
                                                         20 * std::exp(-(x * x + y * y) / 400));
        }
    return grid;
}

QImage Rendered(const MapField& field, const QRectF& panel, const MapView& view) {
    QImage image(panel.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    field.Render(painter, panel, view);
    painter.end();
    return image;
}

TEST(MapField, EachCellInItsPlaceInThePicturesColoursEmptyCellsTransparent) {
    const Grid grid = SmallField();
    const MapField field(grid, FieldColourScale::Kind::Equalised, "поле");
    // The grid picture's own image of the grid: a pixel a node.
    const QImage expected = ShadedGridImage(grid, field.Scale(), HillShade(grid));
    const QRectF panel(0, 0, 400, 300);
    const struct {
        const char* name;
        MapView view;
    } views[] = {
        {"whole, 40 pixels a cell", {125, 215, 0.25}},
        {"zoomed in on a corner, 125 pixels a cell", {112, 228, 0.08}},
        {"zoomed out and panned, 4 pixels a cell", {60, 260, 2.5}},
        {"deep within one cell", {131, 209, 0.001}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        const QImage image = Rendered(field, panel, v.view);
        // Every third pixel shows the node whose cell holds its survey point, the pixels within
        // one of a cell's edge aside; none outside the cells.
        const GridGeometry& g = grid.geometry;
        std::size_t seen = 0;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                const QPointF at = MapPoint(panel, v.view, QPointF(x + 0.5, y + 0.5));
                const double column = (at.x() - g.west) / g.cell;
                const double row = (g.north - at.y()) / g.cell;
                const double edge = 1.0 * v.view.unitsPerPixel / g.cell;
                // Node k's cell spans k - 0.5 to k + 0.5.
                const auto nearEdge = [edge](double at) {
                    const double f = at + 0.5 - std::floor(at + 0.5);
                    return std::min(f, 1 - f) < edge;
                };
                if (nearEdge(column) || nearEdge(row)) continue;
                const double c = std::round(column);
                const double r = std::round(row);
                const QRgb got = image.pixel(x, y);
                if (c < 0 || r < 0 || c >= static_cast<double>(g.columns) ||
                    r >= static_cast<double>(g.rows)) {
                    ASSERT_EQ(qAlpha(got), 0) << x << ", " << y;
                    continue;
                }
                const auto node = QPoint(static_cast<int>(c), static_cast<int>(r));
                ++seen;
                if (IsEmptyNode(grid.At(node.x(), node.y())))
                    ASSERT_EQ(qAlpha(got), 0) << x << ", " << y;
                else
                    ASSERT_EQ(got, expected.pixel(node)) << x << ", " << y;
            }
        }
        EXPECT_GT(seen, 0u);
    }
    // The field out of sight: not a pixel.
    const QImage away = Rendered(field, panel, {5000, 5000, 0.25});
    for (int y = 0; y < away.height(); y += 7)
        for (int x = 0; x < away.width(); x += 7) ASSERT_EQ(qAlpha(away.pixel(x, y)), 0);
}

// Before and after on one colour scale: each panel shows its own grid in the colours that scale
// gives it, so that the same value is the same colour in both.
TEST(MapField, BeforeAndAfterEachUnderItsPanelOnOneScale) {
    const Grid before = SmallField();
    Grid after = before;
    for (double& value : after.values) value += 4;
    const MapField field(before, after, FieldColourScale::Kind::Equalised, "после");
    // The scale spans both: from the lowest before to the highest after.
    double lowest = 1e9;
    double highest = -1e9;
    for (std::size_t n = 0; n < before.values.size(); ++n) {
        if (IsEmptyNode(before.values[n])) continue;
        lowest = std::min(lowest, before.values[n]);
        highest = std::max(highest, after.values[n]);
    }
    EXPECT_DOUBLE_EQ(field.Scale().Lowest(), lowest);
    EXPECT_DOUBLE_EQ(field.Scale().Highest(), highest);
    const QRectF panel(0, 0, 240, 160);
    const MapView view{125, 215, 0.25};  // 40 pixels a cell, the grid filling the panel
    for (const bool isAfter : {false, true}) {
        SCOPED_TRACE(isAfter ? "after" : "before");
        const Grid& grid = isAfter ? after : before;
        const QImage expected = ShadedGridImage(grid, field.Scale(), HillShade(grid));
        EXPECT_EQ(field.Image(isAfter), expected);
        QImage image(panel.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        field.Render(painter, panel, view, isAfter);
        painter.end();
        for (std::size_t r = 0; r < grid.geometry.rows; ++r)
            for (std::size_t c = 0; c < grid.geometry.columns; ++c) {
                const QPoint pixel =
                    MapPixel(panel, view, grid.geometry.X(c), grid.geometry.Y(r)).toPoint();
                EXPECT_EQ(image.pixel(pixel),
                          expected.pixel(static_cast<int>(c), static_cast<int>(r)))
                    << c << ", " << r;
            }
    }
    EXPECT_NE(field.Image(false), field.Image(true));
    // A field of one grid shows it under either panel.
    const MapField one(before, FieldColourScale::Kind::Equalised, "до");
    EXPECT_EQ(one.Image(true), one.Image(false));
}

TEST(MapField, TheExtentIsTheCellsOuterEdges) {
    const MapField field(SmallField(), FieldColourScale::Kind::Difference, "разность");
    EXPECT_EQ(field.Extent(), QRectF(95, 235, 60, 40));
    EXPECT_EQ(field.Image().size(), QSize(6, 4));
    EXPECT_EQ(field.Scale().ScaleKind(), FieldColourScale::Kind::Difference);
}

}  // namespace
}  // namespace kraneol
