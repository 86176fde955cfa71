/*
 * Fills one self-contained value for the picture; both statistics are computed from the crossings
 * just stored in it, so they agree.
 */
#include "variation_plot_data.h"

namespace kraneol {

VariationPlotData CollectVariationPlotData(const CorrectionRun& run, SurveyTables& tables) {
    VariationPlotData data;
    data.run = run;
    data.crossings = ReadCrossingDifferences(tables);
    data.byControlLine = StatisticsByControlLine(data.crossings);
    data.overall = OverallStatistics(data.crossings);
    data.format = tables.Format();
    return data;
}

}  // namespace kraneol
