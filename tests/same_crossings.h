// Crossings compared to the bit, and a run on a given number of threads, for the tests of the
// crossing search and of what is computed from its crossings.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "crossover/find_crossings.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace kraneol::test {

inline void ExpectSameSide(const CrossingSide& got, const CrossingSide& expected) {
    EXPECT_EQ(got.point, expected.point);
    EXPECT_EQ(got.fraction, expected.fraction);
    EXPECT_EQ(got.time, expected.time);
    EXPECT_EQ(got.reading, expected.reading);
}

// The same crossings to the bit, in the same order.
inline void ExpectSameCrossings(const std::vector<Crossing>& got,
                                const std::vector<Crossing>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got[k].controlLine, expected[k].controlLine);
        EXPECT_EQ(got[k].surveyLine, expected[k].surveyLine);
        EXPECT_EQ(got[k].x, expected[k].x);
        EXPECT_EQ(got[k].y, expected[k].y);
        ExpectSameSide(got[k].control, expected[k].control);
        ExpectSameSide(got[k].survey, expected[k].survey);
    }
}

// Runs `run` with the parallel parts of the core on `threads` threads (on one in a build
// without OpenMP, or in a test program that does not link it) and returns what it returns.
template <typename Run>
auto OnThreads(int threads, Run&& run) {
#ifdef _OPENMP
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    struct Restore {
        int threads;
        ~Restore() { omp_set_num_threads(threads); }
    } restore{before};
#else
    (void)threads;
#endif
    return run();
}

}  // namespace kraneol::test
