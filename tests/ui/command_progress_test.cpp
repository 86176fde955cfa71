// When the progress box of a command opens: only for work that, by the rate of its counts, lasts
// on past the moment the box would appear, so that it never only flashes.
#include "command_progress.h"

#include <gtest/gtest.h>

namespace kraneol {
namespace {

using namespace std::chrono_literals;

struct OpensCase {
    const char* name;
    ProgressSample first;
    ProgressSample now;
    bool opens;
};

void PrintTo(const OpensCase& c, std::ostream* out) { *out << c.name; }

class ProgressBoxOpens : public ::testing::TestWithParam<OpensCase> {};

// At the desktop's timing: half a second before the box.
TEST_P(ProgressBoxOpens, AtTheDesktopsTiming) {
    const OpensCase& c = GetParam();
    EXPECT_EQ(CommandProgress::ProgressBoxOpens({}, c.first, c.now), c.opens);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBoxOpens,
    ::testing::Values(OpensCase{"TooSoonHoweverLong", {0, 0}, {499, 0.001}, false},
                      OpensCase{"ATenthInHalfASecond", {0, 0}, {500, 0.1}, true},
                      // 500 ms for 80 %: 125 ms left, the box would be gone at once.
                      OpensCase{"AlmostDone", {0, 0}, {500, 0.8}, false},
                      OpensCase{"HalfDoneAtHalfASecond", {0, 0}, {500, 0.5}, true},
                      OpensCase{"JustUnderHalfASecondLeft", {0, 0}, {500, 0.51}, false},
                      OpensCase{"Done", {0, 0}, {600, 1}, false},
                      // The rate counts from the first count: a levelling that solved for 450 ms
                      // before it started writing, then wrote 60 % in 100 ms, has 67 ms left.
                      OpensCase{"RateFromTheFirstCount", {450, 0}, {550, 0.6}, false},
                      OpensCase{"SlowAfterALateStart", {450, 0}, {550, 0.1}, true},
                      // No rate to judge by: a count that has not moved, or none told.
                      OpensCase{"NotMovedYet", {500, 0}, {600, 0}, false},
                      OpensCase{"NoFractionTold", {0, -1}, {1000, -1}, false},
                      OpensCase{"NoRateButLong", {500, 0}, {1500, 0}, true},
                      OpensCase{"NoFractionButLong", {0, -1}, {1500, -1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The tests' timing of no delay opens the box at the first record, whatever it tells.
TEST(ProgressBoxOpensAtOnce, WithNoDelay) {
    const CommandProgress::Timing now{0ms, 0ms};
    EXPECT_TRUE(CommandProgress::ProgressBoxOpens(now, {0, 0}, {0, 0}));
    EXPECT_TRUE(CommandProgress::ProgressBoxOpens(now, {0, -1}, {0, -1}));
    EXPECT_TRUE(CommandProgress::ProgressBoxOpens(now, {0, 0}, {3, 1}));
}

}  // namespace
}  // namespace kraneol
