#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbf_header.h"
#include "number_text.h"

// The bytes of one field of a record and the values they stand for. `field` points at the
// field's first byte (record + column.offset).
namespace kraneol {

// Whether a number field object can be bound to a file field of this type.
bool IsNumberType(char type);

// The value of a number field (N, F: the text in the C locale; B: a little-endian double; I: a
// little-endian 32-bit integer), or nothing when the field is blank (blanks and NUL bytes only)
// or is a B field that holds no finite value. Text that is not a number (asterisks of an
// overflow, garbage, a number beyond the 64-bit range) raises "'<text>' is not a number".
std::optional<double> ReadNumber(const char* field, const DbfColumn& column);

// Writes `value` into a number field: N and F as the text with the field's decimals, rounded to
// the nearest (a tie to the even digit, on the exact binary value) and right-aligned; B as it
// is; I rounded to a whole number the same way. A value that does not fit (too many digits, out
// of the 32-bit range, not finite) fails with "Value <v> does not fit field '<name>' (N 19.8)",
// <v> written in `format`. Returns the value the field now reads as (ReadNumber), or NaN when
// only reading it tells.
double WriteNumber(double value, const DbfColumn& column, const std::string& fieldName, char* field,
                   NumberFormat format);

// "Value <valueText> does not fit field '<name>' (N 19.8)".
std::string DoesNotFitText(const std::string& valueText, const DbfColumn& column,
                           const std::string& fieldName);

// A text field's bytes without their trailing blanks (and anything after a NUL byte).
std::string_view TextBytes(const char* field, const DbfColumn& column);

}  // namespace kraneol
