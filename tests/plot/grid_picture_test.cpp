// The grid picture's colour scales, hill-shading and image, without a painter where they can be.
#include "plot/grid_picture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <functional>

namespace kraneol {
namespace {

// Samples `z` on a 10-unit grid with x from 0 to (columns - 1) * 10 and y from 0 to (rows - 1) *
// 10. Values go row by row, so the node at row r and column c is values[r * columns + c].
Grid GridOf(std::size_t columns, std::size_t rows, const std::function<double(double, double)>& z) {
    Grid grid;
    grid.geometry.west = 0;
    grid.geometry.north = static_cast<double>(rows - 1) * 10;
    grid.geometry.cell = 10;
    grid.geometry.columns = columns;
    grid.geometry.rows = rows;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            grid.values.push_back(z(grid.geometry.X(c), grid.geometry.Y(r)));
    return grid;
}

TEST(FieldColourScale, EqualisedGivesEachColourAsManyNodes) {
    // A field of one strong anomaly on a weak background: most nodes within a few nT.
    const Grid grid = GridOf(60, 60, [](double x, double y) {
        const double r2 = (x - 300) * (x - 300) + (y - 300) * (y - 300);
        // The peak of 2000 sits on the node at (300, 300). The slight slope in x keeps the
        // background from being one single value, which no share of the nodes could divide.
        return 50000 + 2000 * std::exp(-r2 / 2000) + 0.01 * x;
    });
    const FieldColourScale scale({&grid}, FieldColourScale::Kind::Equalised);
    for (const double share : {0.1, 0.25, 0.5, 0.75, 0.9}) {
        SCOPED_TRACE(share);
        const double value = scale.ValueAt(share);
        std::size_t below = 0;
        for (const double v : grid.values) below += v < value ? 1 : 0;
        // For a share of 0.25, about 900 of the 3600 nodes must lie below the value; the tolerance
        // is 36 nodes.
        EXPECT_NEAR(static_cast<double>(below) / static_cast<double>(grid.values.size()), share,
                    0.01);
        EXPECT_NEAR(scale.Position(value), share, 1e-9);
    }
    EXPECT_EQ(scale.Position(scale.Lowest() - 1), 0);
    EXPECT_EQ(scale.Position(scale.Highest() + 1), 1);
    // Two grids on one scale: the second's higher values take the upper colours.
    const Grid higher = GridOf(60, 60, [](double x, double) { return 51000 + x; });
    const FieldColourScale both({&grid, &higher}, FieldColourScale::Kind::Equalised);
    // All but 45 nodes of the first grid lie below 51000 and none of the second do, so the
    // position is about 3555 / 7200 = 0.494.
    EXPECT_GT(both.Position(51000), 0.49);
    // The top of the shared scale is the first grid's peak, 52003; the second grid reaches no more
    // than 51590.
    EXPECT_EQ(both.Highest(), 52000 + 0.01 * 300);
}

TEST(FieldColourScale, DifferenceIsWhiteAtZeroAndEvenAboutIt) {
    // The values run evenly from -14.5 to 14.5, and no node is exactly 0.
    const Grid grid = GridOf(30, 30, [](double x, double) { return (x - 145) / 10; });
    const FieldColourScale scale({&grid}, FieldColourScale::Kind::Difference);
    EXPECT_EQ(scale.Position(0), 0.5);
    EXPECT_EQ(scale.Colour(0), QColor(247, 247, 247));
    EXPECT_NEAR(scale.Position(5) - 0.5, 0.5 - scale.Position(-5), 1e-12);
    EXPECT_GT(scale.Colour(10).red(), scale.Colour(10).blue());
    EXPECT_LT(scale.Colour(-10).red(), scale.Colour(-10).blue());
}

TEST(HillShade, SunFromTheNorthEast) {
    // Relief exaggerated to slopes of 45°, the sun 45° up: a slope facing it is lit fully, one
    // facing away not at all, one across it as a 45° slope side-on.
    struct Case {
        const char* name;
        std::function<double(double, double)> z;
        double light;
    };
    // Level ground under a sun 45° up gets sin 45°, about 0.707. The slope across the sun gets
    // 0.707 * 0.707 = 0.5, as it is tilted by 45° as well.
    const double flat = std::sin(45 * std::acos(-1.0) / 180);
    const Case cases[] = {
        {"facing the sun: down to the north-east", [](double x, double y) { return -x - y; }, 1},
        {"away from it: up to the north-east", [](double x, double y) { return x + y; }, 0},
        {"across it: up to the north-west", [](double x, double y) { return y - x; }, 0.5},
        {"flat", [](double, double) { return 50000.0; }, flat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid grid = GridOf(9, 9, c.z);
        const std::vector<float> shade = HillShade(grid);
        // A plane has one slope throughout, so the nodes on the edge, which lack a neighbour on
        // one side, must get the same light as the inner ones.
        for (const float s : shade) EXPECT_NEAR(s, c.light, 1e-6);
    }
}

TEST(ShadedGridImage, EmptyNodesTransparentTheOthersOpaque) {
    Grid grid = GridOf(5, 4, [](double x, double y) { return x + 2 * y; });
    // Row 1, column 2 of five columns. The hill-shading is made with this hole in place, and the
    // nodes around it must still come out opaque.
    grid.values[1 * 5 + 2] = kEmptyNode;
    const FieldColourScale scale({&grid}, FieldColourScale::Kind::Equalised);
    const QImage image = ShadedGridImage(grid, scale, HillShade(grid));
    ASSERT_EQ(image.size(), QSize(5, 4));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(qAlpha(image.pixel(c, r)), r == 1 && c == 2 ? 0 : 255) << c << " " << r;
}

TEST(GridPicture, PanelsKeepTheGridsShapeAndShareTheScale) {
    const Grid wide = GridOf(80, 20, [](double x, double y) { return x - y; });
    const Grid after = GridOf(80, 20, [](double x, double) { return x; });
    const GridPicture picture = LevellingGridPicture(GridPanels::BeforeAndAfter, wide, &after);
    const QSize size = picture.Size();
    EXPECT_EQ(size.width(), 2000);
    const std::vector<QRectF> rects = picture.GridRects(QRectF(QPointF(0, 0), size));
    ASSERT_EQ(rects.size(), 2u);
    // 80 columns by 20 rows of square cells make a panel four times as wide as it is high.
    for (const QRectF& rect : rects) EXPECT_NEAR(rect.width() / rect.height(), 4.0, 0.01);
    EXPECT_LT(rects[0].right(), rects[1].left());
    // The first grid's x - y runs from 0 - 190 to 790 - 0; the second's 0 to 790 lies within that
    // range.
    EXPECT_EQ(picture.Scale().Lowest(), -190);
    EXPECT_EQ(picture.Scale().Highest(), 790);
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled with white before the check for colour
    // below can mean anything.
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.Render(painter, QRectF(QPointF(0, 0), size));
    // Painting is ended before the pixels are read back from the image.
    painter.end();
    // The middle of each panel is coloured (not the white of the paper).
    for (const QRectF& rect : rects)
        EXPECT_NE(image.pixelColor(rect.center().toPoint()), QColor(Qt::white));
}

}  // namespace
}  // namespace kraneol
