#include "hourly_statistics.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "dbf/dbf.h"

namespace kraneol {
namespace {

// The mean and the group variance of one list. The running sums are 64-bit values rounded after
// every item, each term formed at the 80 bits of ParseNumber's result (each item read once); the
// variance takes the deviations from the stored 64-bit mean.
void HourStatistics(const HourLists& hours, int h, CorrectionRun& run, NumberFormat format) {
    const auto count = static_cast<std::int32_t>(hours.Count(h));
    run.hourCount[h] = count;

    std::vector<long double> items;
    items.reserve(hours.Count(h));
    double sum = 0;
    for (const auto& item : hours.List(h)) {
        items.push_back(ParseNumber(item, format));
        sum = StoreDouble(Checked(sum + items.back()));
    }
    run.hourMean[h] = count != 0 ? StoreDouble(CheckedDivide(sum, count)) : 0.0;

    sum = 0;
    for (const long double item : items) {
        const long double deviation = Checked(item - run.hourMean[h]);
        sum = StoreDouble(Checked(sum + Checked(deviation * deviation)));
    }
    run.hourVariance[h] = count != 0 ? StoreDouble(CheckedDivide(sum, count)) : 0.0;
}

}  // namespace

void ComputeHourlyStatistics(const HourLists& hours, CorrectionRun& run, NumberFormat format) {
    // The hours are worked out apart, on every core, each in a copy of the run; they are then
    // taken in hour order up to the first that failed, whose failure is raised, as when they are
    // worked out in turn.
    std::vector<CorrectionRun> apart(kHourCount, run);
    std::array<std::exception_ptr, kHourCount> failures;
    std::size_t items = 0;
    for (int h = 0; h < kHourCount; ++h) items += hours.Count(h);
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 1) if (items >= 4096)
#endif
    for (int h = 0; h < kHourCount; ++h) {
        try {
            HourStatistics(hours, h, apart[static_cast<std::size_t>(h)], format);
        } catch (...) {
            failures[static_cast<std::size_t>(h)] = std::current_exception();
        }
    }
    for (int h = 0; h < kHourCount; ++h) {
        const CorrectionRun& hour = apart[static_cast<std::size_t>(h)];
        run.hourCount[h] = hour.hourCount[h];
        run.hourMean[h] = hour.hourMean[h];
        run.hourVariance[h] = hour.hourVariance[h];
        if (failures[static_cast<std::size_t>(h)])
            std::rethrow_exception(failures[static_cast<std::size_t>(h)]);
    }

    std::int32_t total = 0;
    for (int h = 0; h < kHourCount; ++h) total += run.hourCount[h];
    run.totalCount = total;

    // Both weighted sums stay at 80 bits from the first hour to the last and through the
    // division; each is rounded once, when stored. With nothing binned the division is 0 / 0.
    const long double divisor = 2 * static_cast<std::int64_t>(total);
    long double within = 0;
    for (int h = 0; h < kHourCount; ++h)
        within += static_cast<long double>(run.hourCount[h]) * run.hourVariance[h];
    run.withinGroupVariance = StoreDouble(CheckedDivide(within, divisor));

    long double between = 0;
    for (int h = 0; h < kHourCount; ++h) {
        const long double mean = run.hourMean[h];
        between += static_cast<long double>(run.hourCount[h]) * (mean * mean);
    }
    run.betweenGroupVariance = StoreDouble(CheckedDivide(between, divisor));

    run.seriesVariance = StoreDouble(
        CheckedSqrt(static_cast<long double>(run.withinGroupVariance) + run.betweenGroupVariance));
}

}  // namespace kraneol
