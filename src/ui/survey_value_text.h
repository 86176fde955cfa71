#pragma once

#include <QString>
#include <cstdint>

#include "dbf/dbf.h"
#include "line_names/line_names.h"

namespace kraneol {

// Seconds of the day (past midnight too) as hh:mm:ss of the day, with `decimals` digits of the
// second after the point; "—" for a time that is not finite.
QString ClockText(double seconds, int decimals = 0);

// A reading, mis-tie or other value with `decimals` decimals and the decimal separator the
// reports use; "—" for a value that is not finite.
QString ValueText(double value, NumberFormat format, int decimals = 2);

// The name of the line `number` of a survey whose lines have `names`, as the windows show it.
QString ShownLineName(const LineNames& names, std::int32_t number);

}  // namespace kraneol
