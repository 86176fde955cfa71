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

TEST(IdleCoresTest, ThreadsTakeTheCoresThatOthersLeaveIdle) {
    const struct {
        int most;
        int cores;
        int runnable;
        int threads;
    } cases[] = {
        {8, 15, 1, 8},    // quiet: as many as asked for
        {15, 15, 1, 15},  //
        {8, 15, 6, 8},    // five others, ten cores left
        {8, 15, 13, 3},   // twelve others
        {8, 15, 41, 1},   // never fewer than one
        {2, 2, 2, 1},     // two cores, one taken
        {2, 2, 1, 2},     //
        {2, 2, 0, 2},     // the kernel counted the reader out
        {1, 15, 1, 1},    // one asked for
        {0, 15, 1, 1},    //
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThreadsForIdleCores(c.most, c.cores, c.runnable), c.threads)
            << c.most << " of " << c.cores << " with " << c.runnable << " running";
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
