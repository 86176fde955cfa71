#pragma once

#include <optional>
#include <string>

#include "dbf/dbf.h"

namespace kraneol {

// The tolerance of a crossing's difference: three times the region variation, read from the
// entry's text with ParseNumber in `format` and kept at 80 bits. The differences command flags a
// difference above it; the correction bins one below it. Raises ParseNumber's failure for a text
// that is not a number and "Floating point overflow" for a product beyond the 80-bit range.
long double CrossingTolerance(const std::string& regionVariation, NumberFormat format);
// The same, or nothing when the entry is not a number (whose failure the caller raises where
// it reads the entry).
std::optional<long double> CrossingToleranceIfANumber(const std::string& regionVariation,
                                                      NumberFormat format);

}  // namespace kraneol
