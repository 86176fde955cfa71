#include "variation_correction.h"

#include "accuracy_report.h"
#include "hour_binning.h"
#include "hour_table.h"
#include "hourly_statistics.h"
#include "smoothed_corrections.h"
#include "variance_report.h"

namespace kraneol {

void VariationCorrection(SurveyTables& tables, HourLists& hours, ReportLines& report,
                         const std::string& regionVariation, CorrectionRun* completed) {
    CorrectionRun run;
    BinHours(tables, hours, regionVariation);
    ComputeHourlyStatistics(hours, run);
    SmoothCorrections(run);
    WriteHourTable(run, hours, report, tables);
    ReportVariances(run, report);
    CorrectAndReportAccuracy(run, tables, report);
    if (completed != nullptr) *completed = run;
}

}  // namespace kraneol
