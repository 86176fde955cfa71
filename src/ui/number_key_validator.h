#pragma once

#include <QValidator>

#include "dbf/dbf.h"

namespace kraneol {

// What a number cell of the grid lets the user type: "+", "-", the digits, "E", "e" and the
// decimal separator of its number format, in any order. A "." or "," typed becomes that
// separator, as spreadsheets do, so that "50098.7" is not cut to 500987 under a locale whose
// separator is ",". Any other character is refused and Refused() tells of it (the editor beeps).
// Whether the text reads as a number is decided when it is set into the field.
class NumberKeyValidator : public QValidator {
    Q_OBJECT
public:
    NumberKeyValidator(NumberFormat format, QObject* parent)
        : QValidator(parent), format_(format) {}
    State validate(QString& input, int& pos) const override;

signals:
    // A text was refused: the key or the pasted text does not go into the cell.
    void Refused() const;

private:
    NumberFormat format_;
};

}  // namespace kraneol
