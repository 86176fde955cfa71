#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "crossover/find_crossings.h"
#include "dbf/dbf.h"

namespace kraneol {

// The decimals that the number fields of the crossings table keep: a reading written with this
// many is stored by the import exactly as the field would keep the unrounded value.
inline constexpr int kStoredReadingDecimals = 8;

// The map sheet that crossings found in a line data file get unless one is given: the file's
// name without its extension, cut to 25 characters, each blank made "_" (a blank would split the
// crossing line's first field).
std::string DefaultMapSheet(const std::filesystem::path& lineDataFile);

// The whole hour of the day (0 to 23) of a time in seconds of the day; a time past midnight
// counts on into the next day. Raises kraneol::Error for a time that is not finite.
int HourOfDay(double seconds);

// A reading as the import reads it: fixed with kStoredReadingDecimals decimals, the decimal
// separator of `format`. Raises kraneol::Error for a reading that is not finite.
std::string ReadingText(double reading, NumberFormat format);

// What a crossing line holds for an hour where the line data had no time channel: not a number,
// so that "Записать в БД" refuses the line instead of storing an hour nobody measured.
inline constexpr std::string_view kNoHour = "-";

// One crossing line: map sheet, control line, survey line, hour and reading on the control line,
// hour and reading on the survey line, separated by single blanks; readings as ReadingText. The
// hours are kNoHour when the line data are not `timed`.
std::string CrossingLineText(std::string_view sheet, const Crossing& crossing, NumberFormat format,
                             bool timed = true);

}  // namespace kraneol
