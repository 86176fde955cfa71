#include "variance_report.h"

#include <array>
#include <cmath>
#include <string>

#include "dbf/dbf.h"

namespace kraneol {
namespace {

std::string Tenths(long double value) { return FixedText(value, 10, 1); }

// The 24 values in hour order, one blank between them.
std::string HourRow(const std::array<double, kHourCount>& values) {
    std::string line;
    for (int h = 0; h < kHourCount; ++h) {
        if (h > 0) line += ' ';
        line += Tenths(values[h]);
    }
    return line;
}

}  // namespace

void ReportVariances(const CorrectionRun& run, ReportLines& report) {
    report.Add("Разности по часам");
    report.Add(HourRow(run.HourMean));
    report.Add("Групповые дисперсии");
    report.Add(HourRow(run.HourVariance));
    report.Add("Внутригрупповая дисперсия " + Tenths(run.WithinGroupVariance));
    report.Add("Межгрупповая дисперсия " + Tenths(run.BetweenGroupVariance));
    report.Add("Дисперсия всего ряда значений " + Tenths(run.SeriesVariance));
    report.Add("");
    report.Add("Оценка сходимости ряда к усредненной кривой");
    report.Add("dTi+dispi   disp");
    const std::string series = FixedText(run.SeriesVariance, 5, 1);
    for (int h = 0; h < kHourCount; ++h) {
        // Printed from the 80-bit sum, never rounded to 64 bits.
        const long double convergence =
            std::sqrt(std::fabs(static_cast<long double>(run.HourMean[h]))) +
            std::sqrt(std::fabs(static_cast<long double>(run.HourVariance[h])));
        report.Add(" " + FixedText(convergence, 5, 1) + "    " + series);
    }
}

}  // namespace kraneol
