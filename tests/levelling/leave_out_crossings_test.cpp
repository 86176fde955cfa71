// Which crossings a list leaves out: the two lines named in their roles, within 1 m of the
// position; what matches nothing is told.
#include "levelling/leave_out_crossings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace kraneol {
namespace {

// Control lines 900 and 901, survey lines 7 and 8; ties 0..3 at the places below, tie 4 of the
// crossings table with no place.
LevellingNetwork Network() {
    LevellingNetwork network;
    network.lines = {{900, true}, {901, true}, {7, false}, {8, false}};
    // Each tie's mis-tie is its index, to tell them apart.
    const auto tie = [&network](std::size_t control, std::size_t survey, double x, double y) {
        MisTie t{};
        t.controlLine = control;
        t.surveyLine = survey;
        t.controlReading = 50000 + static_cast<double>(network.ties.size());
        t.surveyReading = 50000;
        t.x = x;
        t.y = y;
        return t;
    };
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    for (const auto& [control, survey, x, y] :
         {std::tuple{0, 2, 1000.0, 2000.0}, std::tuple{0, 3, 1000.0, 3000.0},
          std::tuple{1, 2, 4000.0, 2000.0}, std::tuple{0, 2, 1000.6, 2000.6},
          std::tuple{1, 3, kNone, kNone}})
        network.ties.push_back(tie(control, survey, x, y));
    return network;
}

struct LeaveOutCase {
    const char* name;
    std::vector<LeftOutCrossing> list;
    std::vector<std::size_t> leftOut;     // the ties left out
    std::vector<std::size_t> notMatched;  // the entries of the list that match none
};

void PrintTo(const LeaveOutCase& c, std::ostream* out) { *out << c.name; }

class LeaveOut : public ::testing::TestWithParam<LeaveOutCase> {};

TEST_P(LeaveOut, TakesAwayWhatTheListNames) {
    const LeaveOutCase& c = GetParam();
    const LevellingNetwork network = Network();
    const LeftOutCrossings result = LeaveOutCrossings(network, c.list);
    EXPECT_EQ(result.leftOut, c.leftOut);
    std::vector<LeftOutCrossing> notMatched;
    for (const std::size_t k : c.notMatched) notMatched.push_back(c.list[k]);
    EXPECT_EQ(result.notMatched, notMatched);
    // The rest in their order, every line kept.
    ASSERT_EQ(result.kept.lines.size(), network.lines.size());
    std::vector<double> expectedErrors;
    for (std::size_t t = 0; t < network.ties.size(); ++t)
        if (std::find(c.leftOut.begin(), c.leftOut.end(), t) == c.leftOut.end())
            expectedErrors.push_back(network.ties[t].Error());
    std::vector<double> keptErrors;
    for (const MisTie& tie : result.kept.ties) keptErrors.push_back(tie.Error());
    EXPECT_EQ(keptErrors, expectedErrors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveOut,
    ::testing::Values(LeaveOutCase{"EmptyList", {}, {}, {}},
                      LeaveOutCase{"AtThePlace", {{"901", "7", 4000, 2000}}, {2}, {}},
                      LeaveOutCase{"WithinAMetre", {{"900", "8", 1000.6, 3000.79}}, {1}, {}},
                      LeaveOutCase{"AMetreAwayExactly", {{"900", "8", 1000, 3001}}, {1}, {}},
                      LeaveOutCase{"BeyondAMetre", {{"900", "8", 1000.71, 3000.71}}, {}, {0}},
                      LeaveOutCase{"RolesSwapped", {{"7", "901", 4000, 2000}}, {}, {0}},
                      LeaveOutCase{"OtherLineThere", {{"900", "7", 4000, 2000}}, {}, {0}},
                      LeaveOutCase{"UnknownLine", {{"902", "7", 1000, 2000}}, {}, {0}},
                      LeaveOutCase{"NumberTextNotItsValue", {{"0900", "7", 1000, 2000}}, {}, {0}},
                      // Two crossings of one pair within a metre of the entry: both go.
                      LeaveOutCase{"BothNearOnes", {{"900", "7", 1000.3, 2000.3}}, {0, 3}, {}},
                      LeaveOutCase{"OneOfTwoNearOnes", {{"900", "7", 999.5, 1999.5}}, {0}, {}},
                      // A crossing of the crossings table has no place to match.
                      LeaveOutCase{"NoPlace", {{"901", "8", 0, 0}}, {}, {0}},
                      LeaveOutCase{"SomeMatchSomeNot",
                                   {{"900", "9", 0, 0},
                                    {"901", "7", 4000, 2000},
                                    {"900", "8", 0, 0},
                                    {"901", "7", 4000.5, 2000}},
                                   {2},
                                   {0, 2}}));

// A line is named as the survey names it; a line without a name of its own by its number.
TEST(LineName, IsTheSurveysNameOrElseTheNumbersDecimalText) {
    LevellingNetwork network;
    network.names = LineNames({{900, "TL-900"}});
    EXPECT_EQ(LineName(network, {900, true}), "TL-900");
    EXPECT_EQ(LineName(network, {-7, false}), "-7");
}

}  // namespace
}  // namespace kraneol
