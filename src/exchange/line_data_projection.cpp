/*
 * Moves the x and y of a survey into the plane of a target CRS, in place. The source CRS is
 * settled first, then the target, given or worked out from the extent of the points, and one call
 * converts all the points. The CRS name, definition and unit are written after that call has
 * succeeded, so a point that fails leaves these labels as they were.
 */
#include "line_data_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dbf/dbf.h"
#include "line_data_writer.h"
#include "projection/plane_projection.h"

namespace kraneol {
namespace {

// The middle of the extent of the valid points' x and y.
std::pair<double, double> Centre(const LineData& data) {
    // Inverted infinite bounds let the first finite point set all four.
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -minX;
    double minY = minX;
    double maxY = -minX;
    for (const LinePoint& point : data.points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) continue;
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    // With no finite point, (0, 0) still gives the caller a place to take a zone from.
    if (!std::isfinite(minX)) return {0, 0};
    return {minX + (maxX - minX) / 2, minY + (maxY - minY) / 2};
}

// The survey line of the point at `index`.
const SurveyLine& LineOf(const LineData& data, std::size_t index) {
    // Needs the lines in order of their ends, which are exclusive: with ends 10 and 25, index 10
    // falls to the second line.
    const auto at =
        std::upper_bound(data.lines.begin(), data.lines.end(), index,
                         [](std::size_t i, const SurveyLine& line) { return i < line.end; });
    return at != data.lines.end() ? *at : data.lines.back();
}

}  // namespace

void ProjectLineData(LineData& data, const LineDataOptions& options, const std::string& fileName) {
    const std::string source = !options.crs.empty() ? options.crs : data.coordinateSystem;
    if (source.empty()) {
        if (!options.crsTo.empty())
            throw Error(fileName +
                        ": --crs-to needs the CRS of the coordinates (--crs, or columns "
                        "named as longitude and latitude)");
        return;
    }
    if (!ProjectionAvailable()) throw Error(fileName + ": " + NoProjectionText());
    std::string target = options.crsTo;
    if (target.empty()) {
        // Whether the source is geographic is PROJ's to tell: a projection to itself asks it.
        const PlaneProjection probe(source, source);
        // A projected source without a target keeps its x and y; just the labels are filled in.
        if (!probe.SourceIsGeographic()) {
            data.coordinateSystem = probe.TargetName();
            data.coordinateSystemDefinition = source;
            data.coordinateUnit = probe.TargetUnit();
            return;
        }
        const auto [longitude, latitude] = Centre(data);
        target = UtmZoneOf(longitude, latitude);
    }
    const PlaneProjection projection(source, target);
    if (data.points.empty()) return;
    // The step from one point's x to the next is given in doubles: a LinePoint of 32 bytes would
    // make it 4.
    const std::optional<std::size_t> failed =
        projection.Project(&data.points[0].x, &data.points[0].y, data.points.size(),
                           sizeof(LinePoint) / sizeof(double));
    if (failed) {
        const LinePoint& point = data.points[*failed];
        throw Error(fileName + ": the point (" + ShortestNumberText(point.x) + ", " +
                    ShortestNumberText(point.y) + ") of line " +
                    std::to_string(LineOf(data, *failed).number) + " cannot be projected to " +
                    projection.TargetName());
    }
    data.coordinateSystem = projection.TargetName();
    data.coordinateSystemDefinition = target;
    data.coordinateUnit = projection.TargetUnit();
}

}  // namespace kraneol
