#include "survey_grid.h"

#include <cmath>

#include "blanking.h"
#include "block_median.h"
#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {

SurveyGrid GridSurvey(const LineData& data, std::span<const double> values,
                      const GridRequest& request) {
    if (values.size() != data.points.size())
        throw Error("GridSurvey: " + std::to_string(values.size()) + " values for " +
                    std::to_string(data.points.size()) + " points");
    if (request.blank && !(*request.blank > 0))
        throw Error(Translated("Grid", "Расстояние пустых ячеек должно быть больше 0"));
    SurveyGrid result;
    if (!request.cell || !request.blank) result.layout = LineLayoutOf(data);
    const double cell = request.cell ? *request.cell : kCellOfSpacing * result.layout->spacing;
    result.blank = request.blank ? *request.blank : kBlankOfSpacing * result.layout->spacing;

    result.grid.geometry = GeometryCovering(data.points, values, cell);
    const std::vector<GridReading> medians = BlockMedian(data.points, values, result.grid.geometry);
    result.cellsWithReadings = medians.size();
    result.surface = MinimumCurvature(medians, result.grid.geometry, request.surface);
    result.grid.values = std::move(result.surface.values);
    result.surface.values = {};
    BlankBeyond(result.grid, medians, result.blank);
    return result;
}

}  // namespace kraneol
