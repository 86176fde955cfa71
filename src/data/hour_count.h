#pragma once

namespace kraneol {

// The hours of a day, 0 to 23: one hour list each, one field of time.DBF each (F1 to F24), one
// value each of every hourly quantity of "Расчет".
inline constexpr int kHourCount = 24;

}  // namespace kraneol
