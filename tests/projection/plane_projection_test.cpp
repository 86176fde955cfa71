// The projection of longitude and latitude to a plane: the zone of a survey's centre, a published
// survey's own coordinates reproduced, gaps kept, and the points and CRS names it refuses.
#include "projection/plane_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "test_support.h"

namespace kraneol {
namespace {

using test::ErrorMessageOf;

struct ZoneCase {
    double longitude;
    double latitude;
    const char* crs;
};

TEST(UtmZoneOf, NamesTheZoneOfThePoint) {
    const ZoneCase cases[] = {
        {147.4351, -34.3313, "EPSG:32755"}, {-75.6633, 45.3148, "EPSG:32618"},
        {0.0, 0.0, "EPSG:32631"},           {-0.0001, 51.5, "EPSG:32630"},
        {-180.0, 10.0, "EPSG:32601"},       {180.0, 10.0, "EPSG:32601"},
        {179.99, -1.0, "EPSG:32760"},       {-177.0, -0.0001, "EPSG:32701"},
        {363.0, 10.0, "EPSG:32631"},
    };
    for (const ZoneCase& c : cases) {
        EXPECT_EQ(UtmZoneOf(c.longitude, c.latitude), c.crs) << c.longitude << " " << c.latitude;
    }
}

class PlaneProjectionTest : public testing::Test {
protected:
    void SetUp() override {
        if (!ProjectionAvailable()) GTEST_SKIP() << "built without PROJ";
    }
};

// Rows of the SGL flight 1003 as published (Geosoft XYZ export): LONG, LAT and the UTM-X, UTM-Y
// the survey wrote beside them (WGS 84, zone 18 north), to the centimetre.
TEST_F(PlaneProjectionTest, ReproducesThePublishedEastingsAndNorthings) {
    struct Point {
        double x, y, time, reading;
    };
    std::vector<Point> points = {{-75.6633086, 45.3147665, 0, 0}, {-75.6632662, 45.3147401, 0, 0}};
    const PlaneProjection projection("EPSG:4326", UtmZoneOf(points[0].x, points[0].y));
    EXPECT_TRUE(projection.SourceIsGeographic());
    EXPECT_EQ(projection.TargetName(), "WGS 84 / UTM zone 18N");
    EXPECT_EQ(projection.TargetUnit(), "metre");
    EXPECT_EQ(PlaneProjection("EPSG:2263", "EPSG:2263").TargetUnit(), "US survey foot");
    EXPECT_FALSE(projection.Project(&points[0].x, &points[0].y, points.size(), 4).has_value());
    EXPECT_NEAR(points[0].x, 448008.18, 0.01);
    EXPECT_NEAR(points[0].y, 5018131.92, 0.01);
    EXPECT_NEAR(points[1].x, 448011.48, 0.01);
    EXPECT_NEAR(points[1].y, 5018128.95, 0.01);
    EXPECT_EQ(points[0].time, 0);  // the other values of a point are left alone
}

TEST_F(PlaneProjectionTest, KeepsGapsAndStopsAtAPointItCannotProject) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> x = {147.0, nan, 147.1, 147.2};
    std::vector<double> y = {-34.0, -34.0, 95.0, -34.2};
    const PlaneProjection projection("EPSG:4326", "EPSG:32755");
    const std::optional<std::size_t> failed = projection.Project(x.data(), y.data(), 4, 1);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, 2u);
    EXPECT_NEAR(x[0], 500000.0, 1e-6);  // the zone's central meridian
    EXPECT_TRUE(std::isnan(x[1]));
    EXPECT_EQ(y[1], -34.0);
    EXPECT_EQ(x[2], 147.1);
    EXPECT_EQ(x[3], 147.2);
}

// A survey large enough to be projected in parts at once gives each point what it gets alone,
// and a point that cannot be projected in a later part is found, with every point before it
// projected.
TEST_F(PlaneProjectionTest, ALargeSurveyInPartsGivesWhatEachPointGetsAlone) {
    constexpr std::size_t kPoints = 1'100'000;
    std::vector<double> x(kPoints);
    std::vector<double> y(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        x[i] = 146.5 + 1e-6 * static_cast<double>(i);
        y[i] = i % 1000 == 7 ? std::numeric_limits<double>::quiet_NaN()
                             : -34.0 - 1e-6 * static_cast<double>(i % 5000);
    }
    const PlaneProjection projection("EPSG:4326", "EPSG:32755");
    std::vector<double> px = x;
    std::vector<double> py = y;
    EXPECT_FALSE(projection.Project(px.data(), py.data(), kPoints, 1).has_value());
    for (const std::size_t i : {std::size_t{0}, std::size_t{7}, std::size_t{274'999},
                                std::size_t{275'000}, std::size_t{600'123}, kPoints - 1}) {
        double ax = x[i];
        double ay = y[i];
        EXPECT_FALSE(projection.Project(&ax, &ay, 1, 1).has_value());
        EXPECT_EQ(px[i], ax) << i;
        EXPECT_TRUE(py[i] == ay || (std::isnan(py[i]) && std::isnan(ay))) << i;
    }
    const std::size_t bad = 900'001;
    y[bad] = 95;
    px = x;
    py = y;
    const std::optional<std::size_t> failed = projection.Project(px.data(), py.data(), kPoints, 1);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, bad);
    EXPECT_EQ(px[bad], x[bad]);
    for (std::size_t i = 0; i < bad; ++i) {
        if (std::isfinite(y[i])) {
            ASSERT_GT(px[i], 1000) << i;
        }
    }
}

TEST_F(PlaneProjectionTest, RefusesACrsPROJDoesNotKnow) {
    const std::string message =
        ErrorMessageOf([] { PlaneProjection projection("EPSG:4326", "EPSG:999999"); });
    EXPECT_EQ(message.rfind("'EPSG:999999' is not a CRS PROJ knows (", 0), 0u) << message;
    EXPECT_NE(ErrorMessageOf([] {
                  PlaneProjection projection("no such thing", "EPSG:32755");
              }).find("is not a CRS PROJ knows"),
              std::string::npos);
}

TEST(PlaneProjectionWithoutProj, RefusesWithItsText) {
    if (ProjectionAvailable()) GTEST_SKIP() << "built with PROJ";
    EXPECT_EQ(ErrorMessageOf([] { PlaneProjection projection("EPSG:4326", "EPSG:32755"); }),
              NoProjectionText());
}

}  // namespace
}  // namespace kraneol
