#include "smoothed_corrections.h"

#include <cstdint>

#include "dbf/dbf.h"

namespace kraneol {

void SmoothCorrections(CorrectionRun& run) {
    run.smoothedCorrection.fill(0.0);
    for (int h = 0; h < kHourCount; ++h) {
        const int previous = (h + kHourCount - 1) % kHourCount;
        const int next = (h + 1) % kHourCount;
        const std::int64_t count = static_cast<std::int64_t>(run.hourCount[previous]) +
                                   run.hourCount[h] + run.hourCount[next];
        if (count == 0) continue;
        // Products, sums and quotient at 80 bits, in the order previous, own, next hour; one
        // rounding when stored.
        long double sum =
            static_cast<long double>(run.hourCount[previous]) * run.hourMean[previous];
        sum += static_cast<long double>(run.hourCount[h]) * run.hourMean[h];
        sum += static_cast<long double>(run.hourCount[next]) * run.hourMean[next];
        run.smoothedCorrection[h] =
            StoreDouble(CheckedDivide(sum, static_cast<long double>(count)));
    }
}

}  // namespace kraneol
