#pragma once

#include "correction_run.h"
#include "data/report_lines.h"
#include "dbf/dbf.h"

namespace kraneol {

// Fifth stage of "Расчет": adds 34 lines to the report: the hourly means and group variances as
// two rows of 24 numbers, the three variances, and for every hour the convergence estimate
// √|hourMean| + √|hourVariance| beside seriesVariance. Cannot fail.
void ReportVariances(const CorrectionRun& run, ReportLines& report, NumberFormat format);

}  // namespace kraneol
