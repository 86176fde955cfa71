/*
 * Turns the region variation's text into the crossing tolerance; an entry of 2 gives 6.
 */
#include "tolerance.h"

#include "dbf/dbf.h"

namespace kraneol {

long double CrossingTolerance(const std::string& regionVariation, NumberFormat format) {
    return Checked(3.0L * ParseNumber(regionVariation, format));
}

std::optional<long double> CrossingToleranceIfANumber(const std::string& regionVariation,
                                                      NumberFormat format) {
    try {
        return CrossingTolerance(regionVariation, format);
    } catch (const Error&) {
        // The reason for the failure is dropped here; a caller needing the message must call
        // CrossingTolerance.
        return std::nullopt;
    }
}

}  // namespace kraneol
