/*
 * Chains the correction stages over one shared CorrectionRun, the hour lists and the tables, later
 * stages reading what earlier ones left there.
 */
#include "variation_correction.h"

#include "accuracy_report.h"
#include "dbf/dbf.h"
#include "hour_binning.h"
#include "hour_table.h"
#include "hourly_statistics.h"
#include "smoothed_corrections.h"
#include "variance_report.h"

namespace kraneol {

void VariationCorrection(SurveyTables& tables, HourLists& hours, ReportLines& report,
                         const std::string& regionVariation, CorrectionRun* completed,
                         Progress& progress) {
    // The stages go over the crossings four times, three of them over Cross.dbf.
    const HeldNumbers crossings(tables.crossings);
    const HeldNumbers corrected(tables.correctedCrossings);
    CorrectionRun run;
    PassProgress binning(progress, 0, 1, 4);
    BinHours(tables, hours, regionVariation, binning);
    // Has to come before WriteHourTable, which pads the shorter lists with "-" items that would
    // otherwise be counted here as differences.
    ComputeHourlyStatistics(hours, run, tables.Format());
    SmoothCorrections(run);
    WriteHourTable(run, hours, report, tables);
    ReportVariances(run, report, tables.Format());
    // Binning was pass 0 of 4, so this stage starts at 1 and spans the other 3.
    PassProgress accuracy(progress, 1, 3, 4);
    CorrectAndReportAccuracy(run, tables, report, accuracy);
    if (completed != nullptr) *completed = run;
}

}  // namespace kraneol
