#include "tolerance.h"

#include "data/float_checks.h"
#include "data/number_text.h"

namespace kraneol {

long double CrossingTolerance(const std::string& regionVariation) {
    return Checked(3.0L * ParseNumber(regionVariation));
}

}  // namespace kraneol
