#pragma once

#include <QDialog>
#include <optional>

#include "dialogs.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSettings;

namespace kraneol {

// The box of "Выровнять съёмку...": the method and its model, the files of the levelled line data
// and of the corrections (each optional, chosen with "..."), the fit's options (robust weights,
// the crossings beyond the tolerance left out, the lines held, the damping of the drifts), the
// base station's record (a file or a channel of the line data, and its longest gap; open for the
// base method and for the comparison) and "Сравнить все методы", which greys the rest out.
class LevellingDialog : public QDialog {
    Q_OBJECT
public:
    explicit LevellingDialog(QWidget* parent = nullptr);

    // What the fields hold now.
    LevellingChoice Choice() const;
    // Puts `choice` into the fields (a method the table lacks leaves the first; a model the
    // method does not take, its default).
    void SetChoice(const LevellingChoice& choice);

private:
    void FillModels();
    // An existing file to read when `open`, else a file to write.
    void ChooseFile(QLineEdit* edit, const QString& filters, bool open);
    void UpdateEnabled();

    QComboBox* method_;
    QComboBox* model_;
    QLineEdit* levelledFile_;
    QLineEdit* correctionsFile_;
    QCheckBox* robust_;
    QCheckBox* excludeBeyondTolerance_;
    QLineEdit* hold_;
    QDoubleSpinBox* damping_;
    QLineEdit* baseFile_;
    QLineEdit* baseChannel_;
    QDoubleSpinBox* baseGap_;
    QCheckBox* compareAll_;
};

// The last choice of the box, kept from one start of the program to the next under "levelling/"
// in `settings`; what is missing or cannot be read takes the box's defaults.
void SaveLevellingChoice(QSettings& settings, const LevellingChoice& choice);
LevellingChoice LoadLevellingChoice(QSettings& settings);

}  // namespace kraneol
