// kraneol-batch cross on a survey in longitude and latitude: the example survey, placed in a UTM
// zone and written in degrees, gives its own crossings again, whether the columns are named so or
// the CRS is declared; what cannot be projected is refused with its point.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "batch_program.h"
#include "projection/plane_projection.h"

namespace kraneol {
namespace {

using test::BatchResult;
using test::FixturePath;
using test::Quoted;
using test::ReadFileBytes;
using test::WriteFileBytes;

// The example survey lies in its own plane from (0, 0); placed in UTM zone 33 north, 500 km east
// and 5,000 km north of the zone's origin, it lies about 15 degrees east and 45 degrees north.
constexpr double kEast = 500000;
constexpr double kNorth = 5000000;

std::string ExampleSurvey() { return PathText(FixturePath("../../examples/lines.xyz")); }

std::string Degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10f", value);
    return text;
}

// The example survey in longitude and latitude of WGS 84: CSV with `header` naming the columns
// line, longitude, latitude, time, field and control, or XYZ with its X and Y in degrees.
std::string InDegrees(const std::string& xyz, const std::string& header, bool asCsv) {
    const PlaneProjection toDegrees("EPSG:32633", "EPSG:4326");
    std::istringstream lines(xyz);
    std::string out = asCsv ? header + "\n" : std::string();
    std::string line;
    std::string number;
    bool tie = false;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '/') {
            if (!asCsv) out += line + "\n";
            continue;
        }
        if (line.rfind("Line ", 0) == 0 || line.rfind("Tie ", 0) == 0) {
            number = line.substr(line.find(' ') + 1);
            tie = line[0] == 'T';
            if (!asCsv) out += line + "\n";
            continue;
        }
        std::istringstream values(line);
        double x = 0;
        double y = 0;
        std::string time;
        std::string field;
        values >> x >> y >> time >> field;
        x += kEast;
        y += kNorth;
        EXPECT_FALSE(toDegrees.Project(&x, &y, 1, 1).has_value());
        if (asCsv) {
            out += number + "," + Degrees(x) + "," + Degrees(y) + "," + time + "," + field + "," +
                   (tie ? "1" : "0") + "\n";
        } else {
            out += Degrees(x) + " " + Degrees(y) + " " + time + " " + field + "\n";
        }
    }
    return out;
}

// The crossing lines of a report, each split into its words.
std::vector<std::vector<std::string>> CrossingLines(const std::string& report) {
    std::vector<std::vector<std::string>> lines = test::WordsOfLines(report);
    std::erase_if(lines, [](const std::vector<std::string>& words) { return words.empty(); });
    return lines;
}

// Each crossing of `found` is that of `expected`: the same sheet, lines and hours, the readings
// within 1e-6 nT (the projection there and back moves a point by less than a micrometre).
void ExpectSameCrossings(const std::string& found, const std::string& expected) {
    const auto a = CrossingLines(found);
    const auto b = CrossingLines(expected);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 100u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), 7u);
        for (const std::size_t k : {0, 1, 2, 3, 5}) EXPECT_EQ(a[i][k], b[i][k]) << i;
        for (const std::size_t k : {4, 6})
            EXPECT_NEAR(std::stod(a[i][k]), std::stod(b[i][k]), 1e-6) << i;
    }
}

class BatchGeographic : public test::BatchProgramTest {
protected:
    void SetUp() override {
        if (!ProjectionAvailable()) GTEST_SKIP() << "built without PROJ";
        test::BatchProgramTest::SetUp();
        const BatchResult plane = Run("cross " + Quoted(ExampleSurvey()) + " --sheet lines");
        ASSERT_EQ(plane.status, 0) << plane.err;
        expected_ = plane.out;
    }
    std::string File(const char* name) { return Quoted(PathText(Scratch(name))); }
    std::string expected_;
};

TEST_F(BatchGeographic, ColumnsNamedAsLongitudeAndLatitudeAreProjectedToTheZoneOfTheCentre) {
    for (const char* header :
         {"line,longitude,latitude,time,field,control", "line,LON,Lat,time,field,control",
          "line,Long,LAT,time,field,control"}) {
        WriteFileBytes(Scratch("degrees.csv"),
                       InDegrees(ReadFileBytes(ExampleSurvey()), header, true));
        const BatchResult run = Run("cross " + File("degrees.csv") + " --sheet lines");
        EXPECT_EQ(run.status, 0) << run.err;
        ExpectSameCrossings(run.out, expected_);
    }
}

TEST_F(BatchGeographic, ADeclaredCrsProjectsAnyLayoutAndATargetCanBeChosen) {
    WriteFileBytes(Scratch("degrees.xyz"), InDegrees(ReadFileBytes(ExampleSurvey()), "", false));
    const BatchResult declared =
        Run("cross " + File("degrees.xyz") + " --sheet lines --crs EPSG:4326");
    EXPECT_EQ(declared.status, 0) << declared.err;
    ExpectSameCrossings(declared.out, expected_);
    const BatchResult chosen =
        Run("cross " + File("degrees.xyz") + " --sheet lines --crs EPSG:4326 --crs-to EPSG:32633");
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    ExpectSameCrossings(chosen.out, expected_);
    // Without the CRS its degrees are taken for a plane of their own: a survey a few metres wide.
    const BatchResult plain = Run("cross " + File("degrees.xyz") + " --sheet lines");
    EXPECT_NE(plain.out, declared.out);
}

TEST_F(BatchGeographic, AProjectedCrsStaysAsItIs) {
    const BatchResult run =
        Run("cross " + Quoted(ExampleSurvey()) + " --sheet lines --crs EPSG:32633");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected_);
}

TEST_F(BatchGeographic, RefusesWhatCannotBeProjected) {
    WriteFileBytes(
        Scratch("pole.csv"),
        "line,lon,lat,time,field,control\n1,15,95,36000,50000,1\n1,15.1,45,36010,50000,1\n"
        "2,15,45,36000,50000,0\n2,15.1,45.1,36010,50000,0\n");
    const BatchResult pole = Run("cross " + File("pole.csv"));
    EXPECT_EQ(pole.status, 1);
    EXPECT_EQ(pole.err,
              "pole.csv: the point (15, 95) of line 1 cannot be projected to WGS 84 / "
              "UTM zone 33N.\n");
    const BatchResult unknown = Run("cross " + Quoted(ExampleSurvey()) + " --crs EPSG:999999");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("'EPSG:999999' is not a CRS PROJ knows"), std::string::npos)
        << unknown.err;
    const BatchResult target = Run("cross " + Quoted(ExampleSurvey()) + " --crs-to EPSG:32633");
    EXPECT_EQ(target.status, 1);
    EXPECT_EQ(target.err,
              "lines.xyz: --crs-to needs the CRS of the coordinates (--crs, or columns "
              "named as longitude and latitude)\n");
}

}  // namespace
}  // namespace kraneol
