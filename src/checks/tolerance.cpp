/*
 * Turns the region variation text into a limit: 4 gives 12.
 */
#include "tolerance.h"

#include "dbf/dbf.h"

namespace kraneol {

long double CrossingTolerance(const std::string& regionVariation, NumberFormat format) {
    return Checked(3.0L * ParseNumber(regionVariation, format));
}

}  // namespace kraneol
