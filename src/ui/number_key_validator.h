#pragma once

#include <QValidator>

namespace kraneol {

// What a number cell of the grid lets the user type: "+", "-", the digits, "E", "e" and the
// current decimal separator, in any order. Whether the text reads as a number is decided when
// it is set into the field.
class NumberKeyValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace kraneol
