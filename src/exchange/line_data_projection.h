#pragma once

#include "crossover/line_data.h"
#include "line_data_reader.h"

namespace kraneol {

// Brings line data read in a coordinate reference system to the plane that the crossing search
// works in: longitude and latitude (`data.coordinateSystem` set by the reader, or `options.crs`
// declaring a geographic CRS) go to `options.crsTo`, by default the WGS 84 UTM zone of the
// survey's centre (the middle of its extent of longitudes and latitudes); a projected CRS
// declared stays as it is unless `options.crsTo` is given. Afterwards `data.coordinateSystem`
// names the CRS of x and y as PROJ gives it ("WGS 84 / UTM zone 18N"). Line data of no CRS are
// left alone. Raises kraneol::Error "<fileName>: ..." when PROJ knows a CRS not, a point cannot
// be projected (a latitude beyond 90 degrees), or this build has no PROJ.
void ProjectLineData(LineData& data, const LineDataOptions& options, const std::string& fileName);

}  // namespace kraneol
