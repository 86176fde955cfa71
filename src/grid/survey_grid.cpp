/*
 * Grids the values of a survey's points and subtracts one grid from another. In GridSurvey the
 * line spacing fills in what the request leaves open, and the geometry then fixes the cells. The
 * medians of those cells are used twice, to fit the surface and to blank the nodes far from them.
 */
#include "survey_grid.h"

#include <cmath>

#include "blanking.h"
#include "block_median.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "length_unit.h"

namespace kraneol {

double RoundedCell(double cell) {
    if (!(cell > 0) || !std::isfinite(cell)) return cell;
    // The unit is the place of the second figure: for 0.0333 the logarithm floors to -2, the unit
    // is 0.001, and 33.3 units round to 33.
    const double unit = std::pow(10.0, std::floor(std::log10(cell)) - 1);
    return std::round(cell / unit) * unit;
}

SurveyGrid GridSurvey(const LineData& data, std::span<const double> values,
                      const GridRequest& request, Progress& progress) {
    if (values.size() != data.points.size())
        throw Error("GridSurvey: " + std::to_string(values.size()) + " values for " +
                    std::to_string(data.points.size()) + " points");
    if (request.blank && !(*request.blank > 0))
        throw Error(Translated("Grid", "Расстояние пустых ячеек должно быть больше 0"));
    SurveyGrid result;
    const bool cellGiven = request.cell || request.geometry;
    // The dereferences of layout below rely on this condition: the spacing is read only when the
    // cell or the blank distance is open.
    if (!cellGiven || !request.blank) result.layout = LineLayoutOf(data);
    result.blank = request.blank ? *request.blank : kBlankOfSpacing * result.layout->spacing;
    if (request.geometry) {
        result.grid.geometry = *request.geometry;
    } else {
        const double cell =
            request.cell ? *request.cell : RoundedCell(kCellOfSpacing * result.layout->spacing);
        result.grid.geometry = GeometryCovering(data.points, values, cell, LengthUnit(data));
    }
    const std::vector<GridReading> medians = BlockMedian(data.points, values, result.grid.geometry);
    result.cellsWithReadings = medians.size();
    result.surface = MinimumCurvature(medians, result.grid.geometry, request.surface, progress);
    result.grid.values = std::move(result.surface.values);
    // A moved-from vector has no specified content, so it is emptied explicitly.
    result.surface.values = {};
    BlankBeyond(result.grid, medians, result.blank);
    return result;
}

Grid GridDifference(const Grid& after, const Grid& before) {
    // Nodes past the end of the shorter grid keep kEmptyNode.
    Grid difference{after.geometry, std::vector<double>(after.values.size(), kEmptyNode)};
    for (std::size_t n = 0; n < difference.values.size() && n < before.values.size(); ++n)
        difference.values[n] = after.values[n] - before.values[n];
    return difference;
}

}  // namespace kraneol
