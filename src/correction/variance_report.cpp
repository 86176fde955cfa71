/*
 * Writes the variance part of the report from values the earlier stages left in the run, which it
 * only reads. The hourly rows and the three totals go through one shared number format. The
 * closing block then sets an estimate for each hour beside the same series value.
 */
#include "variance_report.h"

#include <array>
#include <cmath>
#include <string>

#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

std::string Tenths(long double value, NumberFormat format) {
    return FixedText(value, 10, 1, format);
}

// The 24 values in hour order, one blank between them.
std::string HourRow(const std::array<double, kHourCount>& values, NumberFormat format) {
    std::string line;
    for (int h = 0; h < kHourCount; ++h) {
        if (h > 0) line += ' ';
        line += Tenths(values[h], format);
    }
    return line;
}

}  // namespace

// Only adds lines, so it has to follow WriteHourTable, which clears the report.
void ReportVariances(const CorrectionRun& run, ReportLines& report, NumberFormat format) {
    report.Add(Translated("Report", "Разности по часам"));
    report.Add(HourRow(run.hourMean, format));
    report.Add(Translated("Report", "Групповые дисперсии"));
    report.Add(HourRow(run.hourVariance, format));
    report.Add(Translated("Report", "Внутригрупповая дисперсия ") +
               Tenths(run.withinGroupVariance, format));
    report.Add(Translated("Report", "Межгрупповая дисперсия ") +
               Tenths(run.betweenGroupVariance, format));
    report.Add(Translated("Report", "Дисперсия всего ряда значений ") +
               Tenths(run.seriesVariance, format));
    report.Add("");
    report.Add(Translated("Report", "Оценка сходимости ряда к усредненной кривой"));
    report.Add("dTi+dispi   disp");
    // Does not depend on the hour, so it is formatted once.
    const std::string series = FixedText(run.seriesVariance, 5, 1, format);
    // Hourly means can be negative, and the absolute value keeps their roots real: mean -9 with
    // variance 16 gives 3 + 4 = 7.
    for (int h = 0; h < kHourCount; ++h) {
        // Printed from the 80-bit sum, never rounded to 64 bits.
        const long double convergence =
            std::sqrt(std::fabs(static_cast<long double>(run.hourMean[h]))) +
            std::sqrt(std::fabs(static_cast<long double>(run.hourVariance[h])));
        report.Add(" " + FixedText(convergence, 5, 1, format) + "    " + series);
    }
}

}  // namespace kraneol
