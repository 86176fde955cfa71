// Micro-levelling on small surveys with known answers: a plane, a corrugation of the lines, a
// Gaussian anomaly that must survive.
#include "grid/micro_levelling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "dbf/dbf.h"
#include "grid/survey_grid.h"
#include "grid_test_lines.h"

namespace kraneol {
namespace {

// Lines 100 m apart along y (heading north), a reading every 10 m.
struct Survey {
    LineData data;
    std::vector<double> truth;     // the field at each reading
    std::vector<double> readings;  // with each line's offset
};

Survey SurveyOf(const std::function<double(double, double)>& field,
                const std::function<double(int)>& offset) {
    Survey s;
    s.data = test::ParallelLines(31, 100, 3000, 10, std::numbers::pi / 2, field, 3000, 0);
    for (const SurveyLine& line : s.data.lines) {
        for (std::size_t p = line.begin; p < line.end; ++p) {
            s.truth.push_back(s.data.points[p].reading);
            s.readings.push_back(s.data.points[p].reading + offset(line.number));
        }
    }
    return s;
}

std::vector<double> MicroLevelled(const Survey& s, const MicroLevellingOptions& options = {}) {
    GridRequest request;
    request.blank = std::numeric_limits<double>::infinity();
    const SurveyGrid grid = GridSurvey(s.data, s.readings, request);
    return MicroLevel(s.data, s.readings, grid.grid, *grid.layout, options);
}

#ifdef KRANEOL_WITH_FFTW

// What micro-levelling took out, as a grid: the grid of the micro-levelled readings less that of
// the readings, on the same nodes.
struct TakenOut {
    Grid difference;
    LineLayout layout;
    double rms = 0;  // of the difference's nodes, nT
};

TakenOut TakenOutOf(const Survey& s) {
    GridRequest request;
    request.blank = std::numeric_limits<double>::infinity();
    const SurveyGrid before = GridSurvey(s.data, s.readings, request);
    const std::vector<double> micro =
        MicroLevel(s.data, s.readings, before.grid, *before.layout, {});
    request.geometry = before.grid.geometry;
    const SurveyGrid after = GridSurvey(s.data, micro, request);
    TakenOut taken{GridDifference(after.grid, before.grid), *before.layout, 0};
    double squares = 0;
    for (const double value : taken.difference.values) squares += value * value;
    taken.rms = std::sqrt(squares / static_cast<double>(taken.difference.values.size()));
    return taken;
}

double RmsError(const std::vector<double>& values, const std::vector<double>& truth) {
    double squares = 0;
    for (std::size_t p = 0; p < values.size(); ++p)
        squares += (values[p] - truth[p]) * (values[p] - truth[p]);
    return std::sqrt(squares / static_cast<double>(values.size()));
}

TEST(MicroLevel, APlaneStaysAsItIs) {
    const Survey s = SurveyOf([](double x, double y) { return 50000 + 0.02 * x - 0.01 * y; },
                              [](int) { return 0.0; });
    const std::vector<double> micro = MicroLevelled(s);
    EXPECT_LT(RmsError(micro, s.truth), 0.01);
}

TEST(MicroLevel, TakesOutACorrugationOfTheLines) {
    struct Case {
        const char* name;
        std::function<double(int)> offset;
    };
    const Case cases[] = {
        {"every other line 2 nT up", [](int line) { return line % 2 == 0 ? 2.0 : -2.0; }},
        {"a corrugation three lines long",
         [](int line) { return 2 * std::sin(2 * std::numbers::pi * line / 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Survey s = SurveyOf(
            [](double x, double y) { return 50000 + 30 * std::sin(x / 900) * std::cos(y / 700); },
            c.offset);
        const double before = RmsError(s.readings, s.truth);
        const std::vector<double> micro = MicroLevelled(s);
        // Away from the survey's first and last lines, whose streaks have one neighbour only.
        double squares = 0;
        std::size_t count = 0;
        for (std::size_t p = 0; p < micro.size(); ++p) {
            const double x = s.data.points[p].x;
            if (x > 3000 - 300 || x < 3000 - 2700) continue;
            squares += (micro[p] - s.truth[p]) * (micro[p] - s.truth[p]);
            ++count;
        }
        const double after = std::sqrt(squares / static_cast<double>(count));
        EXPECT_LT(after, 0.5 * before) << before << " " << after;
    }
}

TEST(MicroLevel, AGaussianAnomalySurvives) {
    const auto anomaly = [](double x, double y) {
        const double r2 = (x - 1500) * (x - 1500) + (y - 1500) * (y - 1500);
        return 50000 + 200 * std::exp(-r2 / (2 * 250 * 250));
    };
    const Survey s = SurveyOf(anomaly, [](int line) { return line % 2 == 0 ? 1.0 : -1.0; });
    const std::vector<double> micro = MicroLevelled(s);
    double peakTruth = 0;
    double peakMicro = 0;
    for (std::size_t p = 0; p < micro.size(); ++p) {
        peakTruth = std::max(peakTruth, s.truth[p] - 50000);
        peakMicro = std::max(peakMicro, micro[p] - 50000);
    }
    EXPECT_NEAR(peakMicro, peakTruth, 0.02 * peakTruth);
    // Nowhere more than the limit.
    for (std::size_t p = 0; p < micro.size(); ++p)
        ASSERT_LE(std::fabs(micro[p] - s.readings[p]), 5 + 1e-9);
}

// The power of a grid at long wavelengths across the lines: a plane and a slow swell across the
// lines are all of it, a corrugation of two or three line spacings none, and a swell along the
// lines (wavenumber 0 across them) all of it whichever way the lines run.
TEST(PowerAcrossLines, ThePowerBeyondAWavelengthAcrossTheLines) {
    constexpr double kSpacing = 100;
    const double north = std::numbers::pi / 2;
    const struct {
        const char* name;
        double heading;
        std::function<double(double, double)> field;
        double lowest;
        double highest;
    } cases[] = {
        {"a plane", north, [](double x, double y) { return 0.02 * x - 0.01 * y + 3; }, 0.999, 1},
        {"a swell across the lines, 8 spacings long", north,
         [](double x, double) { return std::sin(2 * std::numbers::pi * x / 800); }, 0.99, 1},
        {"a corrugation of every other line", north,
         [](double x, double) { return std::cos(std::numbers::pi * x / kSpacing); }, 0, 0.01},
        {"a corrugation three lines long", north,
         [](double x, double) { return std::cos(2 * std::numbers::pi * x / 300); }, 0, 0.01},
        {"the same corrugation along lines that run east", 0,
         [](double x, double) { return std::cos(2 * std::numbers::pi * x / 300); }, 0.99, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid;
        grid.geometry = {0, 3000, 25, 121, 121};
        for (std::size_t r = 0; r < grid.geometry.rows; ++r)
            for (std::size_t k = 0; k < grid.geometry.columns; ++k)
                grid.values.push_back(c.field(grid.geometry.X(k), grid.geometry.Y(r)));
        const AcrossLinePower power = PowerAcrossLines(grid, c.heading, 4 * kSpacing);
        EXPECT_GT(power.total, 0);
        EXPECT_GE(power.Share(), c.lowest);
        EXPECT_LE(power.Share(), c.highest);
    }
    Grid empty;
    empty.geometry = {0, 100, 10, 4, 4};
    empty.values.assign(16, kEmptyNode);
    EXPECT_EQ(PowerAcrossLines(empty, north, 400).Share(), 0);
    EXPECT_THROW(PowerAcrossLines(empty, north, 0), Error);
}

// What micro-levelling takes out has no power at wavelengths across the lines beyond four line
// spacings: of a plane nothing, of a Gaussian anomaly with offset lines over it the corrugation
// alone, of a corrugation the corrugation.
TEST(MicroLevel, TakesOutNothingLongerAcrossTheLinesThanFourSpacings) {
    const auto anomaly = [](double x, double y) {
        const double r2 = (x - 1500) * (x - 1500) + (y - 1500) * (y - 1500);
        return 50000 + 200 * std::exp(-r2 / (2 * 250 * 250));
    };
    const struct {
        const char* name;
        std::function<double(double, double)> field;
        std::function<double(int)> offset;
        double mostRms;  // nT of all that was taken out
    } cases[] = {
        {"a plane", [](double x, double y) { return 50000 + 0.02 * x - 0.01 * y; },
         [](int) { return 0.0; }, 0.01},
        {"a Gaussian anomaly", anomaly, [](int) { return 0.0; }, 0.01},
        {"a Gaussian anomaly under lines 1 nT up and down", anomaly,
         [](int line) { return line % 2 == 0 ? 1.0 : -1.0; }, 1.5},
        {"a corrugation three lines long",
         [](double x, double y) { return 50000 + 30 * std::sin(x / 900) * std::cos(y / 700); },
         [](int line) { return 2 * std::sin(2 * std::numbers::pi * line / 3); }, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TakenOut taken = TakenOutOf(SurveyOf(c.field, c.offset));
        EXPECT_LT(taken.rms, c.mostRms);
        const AcrossLinePower power =
            PowerAcrossLines(taken.difference, taken.layout.heading, 4 * taken.layout.spacing);
        // The root mean square of the part beyond four spacings, nT.
        const double beyond = std::sqrt(power.Share()) * taken.rms;
        EXPECT_LT(beyond, 0.02) << "share " << power.Share() << " of " << taken.rms << " nT";
    }
}

TEST(MicroLevel, RefusesBadOptions) {
    const Survey s = SurveyOf([](double, double) { return 50000.0; }, [](int) { return 0.0; });
    EXPECT_THROW(MicroLevelled(s, {-1.0, 5}), Error);
    EXPECT_THROW(MicroLevelled(s, {std::nullopt, 0}), Error);
}

#else

TEST(MicroLevel, RefusedWithoutFftw) {
    const Survey s = SurveyOf([](double, double) { return 50000.0; }, [](int) { return 0.0; });
    EXPECT_FALSE(MicroLevellingAvailable());
    EXPECT_THROW(MicroLevelled(s), Error);
    Grid grid;
    grid.geometry = {0, 100, 10, 4, 4};
    grid.values.assign(16, 1.0);
    EXPECT_THROW(PowerAcrossLines(grid, 0, 400), Error);
}

#endif

}  // namespace
}  // namespace kraneol
