#pragma once

#include <QDialog>
#include <optional>

#include "dialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kraneol {

// The box of "Выровнять съёмку...": the method and its model, the files of the levelled line data
// and of the corrections (each optional, chosen with "..."), and "Сравнить все методы", which
// greys the rest out.
class LevellingDialog : public QDialog {
    Q_OBJECT
public:
    explicit LevellingDialog(QWidget* parent = nullptr);

    // What the fields hold now.
    LevellingChoice Choice() const;

private:
    void FillModels();
    void ChooseFile(QLineEdit* edit, const QString& filters);
    void UpdateEnabled();

    QComboBox* method_;
    QComboBox* model_;
    QLineEdit* levelledFile_;
    QLineEdit* correctionsFile_;
    QCheckBox* compareAll_;
};

}  // namespace kraneol
