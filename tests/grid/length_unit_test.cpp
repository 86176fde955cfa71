// What the plane's lengths are called in the reports: the CRS's unit, or the survey's own.
#include "grid/length_unit.h"

#include <gtest/gtest.h>

#include <string>

namespace kraneol {
namespace {

TEST(LengthUnit, TheUnitOfTheCoordinateSystemOrTheSurveysOwn) {
    struct Case {
        const char* crs;
        const char* unit;
        std::string expected;
    };
    const Case cases[] = {
        {"", "", "ед. съёмки"},
        {"WGS 84 / UTM zone 33N", "metre", "м"},
        {"WGS 84 / UTM zone 33N", "", "м"},
        {"NAD83 / Texas Central (ftUS)", "US survey foot", "US survey foot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crs);
        LineData data;
        data.coordinateSystem = c.crs;
        data.coordinateUnit = c.unit;
        EXPECT_EQ(LengthUnit(data), c.expected);
    }
}

}  // namespace
}  // namespace kraneol
