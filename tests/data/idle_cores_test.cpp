#include "data/idle_cores.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace kraneol {
namespace {

TEST(IdleCoresTest, TheRunningThreadsAreReadFromTheKernelsTextOrNotAtAll) {
    EXPECT_EQ(ParseRunnableThreads("0.35 3.18 5.05 2/345 12345\n"), 2);
    EXPECT_EQ(ParseRunnableThreads("12.04 11.50 9.77 14/1021 880"), 14);
    for (const char* text :
         {"", "0.35", "0.35 3.18 5.05", "0.35 3.18 5.05 2", "0.35 3.18 5.05 /3",
          "0.35 3.18 5.05 -2/345", "0.35 3.18 5.05 x/345", "0.35 3.18 5.05 99999999999/345"}) {
        EXPECT_FALSE(ParseRunnableThreads(text).has_value()) << text;
    }
}

TEST(IdleCoresTest, AThreadRunsWhenItsStatSaysR) {
    EXPECT_TRUE(StatSaysRunning("1234 (kraneol-batch) R 1 1234 1234 0 -1 4194560"));
    EXPECT_TRUE(StatSaysRunning("77 (a) b (c)) R 1"));  // a name with a space and parentheses
    EXPECT_FALSE(StatSaysRunning("1234 (kraneol-batch) S 1 1234 1234 0 -1"));
    EXPECT_FALSE(StatSaysRunning("1234 (R) S 1"));
    for (const char* text : {"", "1234", "1234 (kraneol", "1234 (kraneol)", "1234 (kraneol) "}) {
        EXPECT_FALSE(StatSaysRunning(text)) << text;
    }
}

TEST(IdleCoresTest, ThreadsTakeTheCoresThatOthersLeaveIdle) {
    const struct {
        int most;
        int usable;
        int online;
        int others;
        int threads;
    } cases[] = {
        {8, 15, 15, 0, 8},    // quiet: as many as asked for
        {15, 15, 15, 0, 15},  //
        {8, 15, 15, 5, 8},    // five others, ten cores left
        {8, 15, 15, 12, 3},   // twelve others
        {8, 15, 15, 40, 1},   // never fewer than one
        {8, 4, 15, 11, 4},    // held to 4 idle cores while the others are busy
        {8, 4, 15, 13, 2},    //
        {2, 2, 2, 1, 1},      // two cores, one taken
        {2, 2, 2, 0, 2},      //
        {2, 2, 2, -1, 2},     // counted apart, the own threads outnumbered the machine's
        {1, 15, 15, 0, 1},    // one asked for
        {0, 15, 15, 0, 1},    //
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThreadsForIdleCores(c.most, c.usable, c.online, c.others), c.threads)
            << c.most << " of " << c.usable << " usable, " << c.online << " online, " << c.others
            << " others running";
    }
}

#ifdef _OPENMP
TEST(IdleCoresTest, TheThreadsAreWhatTheyWereAfterwards) {
    const int before = omp_get_max_threads();
    for (const int asked : {1, 3}) {
        omp_set_num_threads(asked);
        {
            const IdleCoresOnly idle;
            EXPECT_GE(omp_get_max_threads(), 1);
            EXPECT_LE(omp_get_max_threads(), asked);
        }
        EXPECT_EQ(omp_get_max_threads(), asked);
    }
    omp_set_num_threads(before);
}
#endif

}  // namespace
}  // namespace kraneol
