/*
 * Chooses the unit label for coordinates: a missing CRS decides first, and a CRS without a named
 * unit counts as metres.
 */
#include "length_unit.h"

#include "data/text_language.h"

namespace kraneol {

std::string LengthUnit(const LineData& data) {
    if (data.coordinateSystem.empty()) return Translated("Grid", "ед. съёмки");
    if (data.coordinateUnit.empty() || data.coordinateUnit == "metre")
        return Translated("Grid", "м");
    return data.coordinateUnit;
}

}  // namespace kraneol
