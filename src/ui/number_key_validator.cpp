#include "number_key_validator.h"

#include "dbf/dbf.h"

namespace kraneol {

QValidator::State NumberKeyValidator::validate(QString& input, int& /*pos*/) const {
    const QChar separator = QLatin1Char(DecimalSeparator());
    for (const QChar ch : input) {
        const bool allowed = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ||
                             ch == QLatin1Char('+') || ch == QLatin1Char('-') ||
                             ch == QLatin1Char('E') || ch == QLatin1Char('e') || ch == separator;
        if (!allowed) return Invalid;
    }
    return Acceptable;
}

}  // namespace kraneol
