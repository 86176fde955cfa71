#include "smoothed_corrections.h"

#include <cstdint>

#include "dbf/dbf.h"

namespace kraneol {

void SmoothCorrections(CorrectionRun& run) {
    run.SmoothedCorrection.fill(0.0);
    for (int h = 0; h < kHourCount; ++h) {
        const int previous = (h + kHourCount - 1) % kHourCount;
        const int next = (h + 1) % kHourCount;
        const std::int64_t count = static_cast<std::int64_t>(run.HourCount[previous]) +
                                   run.HourCount[h] + run.HourCount[next];
        if (count == 0) continue;
        // Products, sums and quotient at 80 bits, in the order previous, own, next hour; one
        // rounding when stored.
        long double sum =
            static_cast<long double>(run.HourCount[previous]) * run.HourMean[previous];
        sum += static_cast<long double>(run.HourCount[h]) * run.HourMean[h];
        sum += static_cast<long double>(run.HourCount[next]) * run.HourMean[next];
        run.SmoothedCorrection[h] =
            StoreDouble(CheckedDivide(sum, static_cast<long double>(count)));
    }
}

}  // namespace kraneol
