// The one rule for a line's clock passing midnight.
#include "crossover/line_data.h"

#include <gtest/gtest.h>

namespace kraneol {
namespace {

TEST(LineClock, PassesMidnightOnlyWhenTheTimeFallsByMoreThanHalfADay) {
    const struct {
        double earlier;
        double later;
        double counted;  // `later` counted on from `earlier`
    } cases[] = {
        {86000, 300, 86700},   // past midnight
        {86399.5, 0, 86400},   // at midnight
        {50000, 6799, 93199},  // fell by more than half a day
        {50000, 6800, 6800},   // fell by exactly half a day: the same day, running back
        {3600, 3500, 3500},    // a small step back
        {3600, 7200, 7200},    // forward
        {1000, 1000, 1000},    // the same time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.earlier) + " -> " + std::to_string(c.later));
        EXPECT_EQ(PassesMidnight(c.earlier, c.later), c.counted != c.later);
        EXPECT_EQ(TimeAfter(c.earlier, c.later), c.counted);
    }
    EXPECT_EQ(kSecondsPerDay, 24 * kSecondsPerHour);
}

}  // namespace
}  // namespace kraneol
