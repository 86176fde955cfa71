#pragma once

#include <string>

#include "crossover/line_data.h"

namespace kraneol {

// What lengths in the plane of `data` are in, as a user reads it: "м" for the metre of a CRS,
// the unit as PROJ names it for another ("US survey foot"), and "ед. съёмки" for line data
// without a CRS, whose plane the files do not name.
std::string LengthUnit(const LineData& data);

}  // namespace kraneol
