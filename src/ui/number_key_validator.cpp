/*
 * Checks typed text by its characters, not as a whole number: "1-e" is accepted, and so is an
 * empty text. Both "." and "," are rewritten in place to the format's separator before the test.
 */
#include "number_key_validator.h"

namespace kraneol {

QValidator::State NumberKeyValidator::validate(QString& input, int& /*pos*/) const {
    const QChar separator = QLatin1Char(format_.decimalSeparator);
    for (QChar& ch : input) {
        if (ch == QLatin1Char('.') || ch == QLatin1Char(',')) ch = separator;
        const bool allowed = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ||
                             ch == QLatin1Char('+') || ch == QLatin1Char('-') ||
                             ch == QLatin1Char('E') || ch == QLatin1Char('e') || ch == separator;
        if (!allowed) {
            emit Refused();
            return Invalid;
        }
    }
    return Acceptable;
}

}  // namespace kraneol
