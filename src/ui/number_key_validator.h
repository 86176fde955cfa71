#pragma once

#include <QValidator>

#include "dbf/dbf.h"

namespace kraneol {

// What a number cell of the grid lets the user type: "+", "-", the digits, "E", "e" and the
// decimal separator of its number format, in any order. Whether the text reads as a number is
// decided when it is set into the field.
class NumberKeyValidator : public QValidator {
    Q_OBJECT
public:
    NumberKeyValidator(NumberFormat format, QObject* parent)
        : QValidator(parent), format_(format) {}
    State validate(QString& input, int& pos) const override;

private:
    NumberFormat format_;
};

}  // namespace kraneol
