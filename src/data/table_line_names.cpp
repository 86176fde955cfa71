/*
 * Shows a field's number by the name that the names file beside the crossings table gives it, or
 * else by the field's own text.
 */
#include "table_line_names.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kraneol {

LineNames CrossingsTableLineNames(const SurveyTables& tables) {
    return ReadLineNamesFile(tables.crossings.Directory() / kLineNamesFile);
}

std::string LineFieldText(Field& field, const LineNames& names) {
    if (!names.Empty()) {
        const double number = field.AsNumber();
        // The range is checked before the cast, which is undefined for values that do not fit;
        // 12.5 and NaN fail the test too.
        if (number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max() && number == std::trunc(number)) {
            if (const std::string* name = names.Find(static_cast<std::int32_t>(number)))
                return *name;
        }
    }
    return field.AsText();
}

}  // namespace kraneol
