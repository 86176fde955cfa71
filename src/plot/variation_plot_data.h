#pragma once

#include <vector>

#include "checks/control_line_statistics.h"
#include "correction/correction_run.h"
#include "data/survey_tables.h"

namespace kraneol {

// What the variation plot shows: the values of one completed "Расчет" run and the crossing
// differences before and after its correction, taken once, when the run has ended.
struct VariationPlotData {
    CorrectionRun run;
    std::vector<CrossingDifference> crossings;  // in the order of Cross.dbf
    std::vector<ControlLineStatistics> byControlLine;
    ControlLineStatistics overall;
    NumberFormat format;  // of the numbers the picture writes
};

// The plot data of `run`, which has just ended on `tables`: reads Cross.dbf and Cross_1.dbf
// (ReadCrossingDifferences; its errors are raised) and leaves both past their last record.
VariationPlotData CollectVariationPlotData(const CorrectionRun& run, SurveyTables& tables);

}  // namespace kraneol
