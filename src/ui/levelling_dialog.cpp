/*
 * Edits the settings of a levelling run in a form and keeps them from one start of the program to
 * the next. The constructor builds the widgets, SetChoice writes a LevellingChoice into them and
 * Choice reads one back. The models on offer depend on the selected method, so FillModels rebuilds
 * their list when the method changes, and the method has to be set before a model is looked up.
 * The two free functions at the end move the same LevellingChoice to and from QSettings without
 * touching the dialog.
 */
#include "levelling_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "exchange/line_data_format.h"
#include "qt_dialogs.h"

namespace kraneol {
namespace {

// A method's or a model's name, as the report gives it, then the rest of its caption.
QString Caption(const char* name, const char* caption) {
    // Both parts are looked up in the translation context "Levelling", not in the dialog's own; a
    // text without a translation comes out as it stands.
    return QCoreApplication::translate("Levelling", name) + QStringLiteral(": ") +
           QCoreApplication::translate("Levelling", caption);
}

}  // namespace

// The widgets and the layout hang under this dialog, so Qt deletes them with it and the raw
// pointers need no cleanup.
LevellingDialog::LevellingDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Выровнять съёмку"));
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("levellingMethod"));
    // The most general method first: the table lists them from the simplest.
    const auto& methods = LevellingMethods();
    // Each entry carries its enum value as item data, and the other methods read that instead of
    // the position, so the order can change freely. With a table A, B, C the box shows C, B, A,
    // and C at index 0 is selected at first.
    for (auto m = methods.rbegin(); m != methods.rend(); ++m)
        method_->addItem(Caption(m->name, m->caption), static_cast<int>(m->method));
    model_ = new QComboBox(this);
    model_->setObjectName(QStringLiteral("levellingModel"));
    levelledFile_ = new QLineEdit(this);
    levelledFile_->setObjectName(QStringLiteral("levelledFile"));
    correctionsFile_ = new QLineEdit(this);
    correctionsFile_->setObjectName(QStringLiteral("correctionsFile"));
    robust_ = new QCheckBox(tr("Устойчивый подбор (веса Хьюбера)"), this);
    robust_->setObjectName(QStringLiteral("robust"));
    excludeBeyondTolerance_ = new QCheckBox(tr("Без пересечений вне допуска"), this);
    excludeBeyondTolerance_->setObjectName(QStringLiteral("excludeBeyondTolerance"));
    hold_ = new QLineEdit(this);
    hold_->setObjectName(QStringLiteral("hold"));
    hold_->setPlaceholderText(tr("номера или шаблоны через запятую: 1001,10*"));
    damping_ = new QDoubleSpinBox(this);
    damping_->setObjectName(QStringLiteral("damping"));
    // The box cuts a value set from outside to this range and rounds it to the decimals below:
    // 0.12345 is held as 0.123.
    damping_->setRange(0, 1e9);
    damping_->setDecimals(3);
    compareAll_ = new QCheckBox(tr("Сравнить все методы"), this);
    compareAll_->setObjectName(QStringLiteral("compareAll"));

    const auto fileRow = [this](QLineEdit* edit, const QString& filters) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        auto* browse = new QPushButton(QStringLiteral("..."), this);
        // The handler runs long after the constructor has returned, so it holds the pointer and
        // the filter text by value; references to the parameters would dangle.
        connect(browse, &QPushButton::clicked, this,
                [this, edit, filters] { ChooseFile(edit, filters); });
        row->addWidget(browse);
        return row;
    };
    auto* form = new QFormLayout(this);
    form->addRow(tr("Метод"), method_);
    form->addRow(tr("Модель"), model_);
    form->addRow(
        tr("Выровненные данные"),
        fileRow(levelledFile_, tr("Данные линий (%1);;Все файлы (*)")
                                   .arg(QString::fromStdString(LineDataFilePatterns(false)))));
    form->addRow(tr("Таблица поправок"),
                 fileRow(correctionsFile_, tr("CSV (*.csv);;Все файлы (*)")));
    form->addRow(robust_);
    form->addRow(excludeBeyondTolerance_);
    form->addRow(tr("Удержать линии"), hold_);
    form->addRow(tr("Затухание дрейфов, ч²"), damping_);
    form->addRow(compareAll_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    // Connected only after the methods were added: the first item of an empty combo box becomes
    // current and would send this signal while model_ did not exist yet. Hence the model list is
    // filled by hand below.
    connect(method_, &QComboBox::currentIndexChanged, this, [this] { FillModels(); });
    // No first call of UpdateEnabled is needed: the box starts unticked and the fields start
    // enabled, which is the state it would set.
    connect(compareAll_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    FillModels();
}

// Clearing drops the selected model, and the first one added becomes current, so after a change of
// method the box stands on the first entry of ModelsOf. LoadLevellingChoice takes the same entry
// as its default.
void LevellingDialog::FillModels() {
    model_->clear();
    const auto method = static_cast<LevellingMethod>(method_->currentData().toInt());
    for (const LevellingModel model : ModelsOf(method))
        model_->addItem(Caption(ModelRow(model).name, ModelRow(model).caption),
                        static_cast<int>(model));
}

void LevellingDialog::ChooseFile(QLineEdit* edit, const QString& filters) {
    const QString name = QFileDialog::getSaveFileName(this, windowTitle(), edit->text(), filters);
    // A cancelled file dialog returns an empty name, and the path already in the field must
    // survive that.
    if (!name.isEmpty()) edit->setText(name);
}

void LevellingDialog::UpdateEnabled() {
    const bool single = !compareAll_->isChecked();
    // The casts give the braced list one element type, without which the loop does not compile.
    // compareAll_ stays out of the list, or it could not be unticked again.
    for (QWidget* field :
         {static_cast<QWidget*>(method_), static_cast<QWidget*>(model_),
          static_cast<QWidget*>(levelledFile_), static_cast<QWidget*>(correctionsFile_),
          static_cast<QWidget*>(robust_), static_cast<QWidget*>(excludeBeyondTolerance_),
          static_cast<QWidget*>(hold_), static_cast<QWidget*>(damping_)})
        field->setEnabled(single);
}

// Reads every field whether it is enabled or not, so the settings greyed out by the comparison
// still come back and are not lost when the choice is stored.
LevellingChoice LevellingDialog::Choice() const {
    LevellingChoice choice;
    choice.compareAll = compareAll_->isChecked();
    choice.request.method = static_cast<LevellingMethod>(method_->currentData().toInt());
    choice.request.model = static_cast<LevellingModel>(model_->currentData().toInt());
    // A field of blanks alone counts as empty and leaves the path as LevellingChoice sets it up.
    if (!levelledFile_->text().trimmed().isEmpty())
        choice.request.levelledFile = ToPath(levelledFile_->text().trimmed());
    if (!correctionsFile_->text().trimmed().isEmpty())
        choice.request.correctionsFile = ToPath(correctionsFile_->text().trimmed());
    choice.request.options.robust = robust_->isChecked();
    choice.request.excludeBeyondTolerance = excludeBeyondTolerance_->isChecked();
    // SkipEmptyParts drops only parts without any character, so blank ones are caught after
    // trimming: "1001, ,10*" gives the two patterns 1001 and 10*.
    for (const QString& pattern : hold_->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!pattern.trimmed().isEmpty())
            choice.request.options.hold.push_back(pattern.trimmed().toStdString());
    choice.request.options.damping = damping_->value();
    return choice;
}

void LevellingDialog::SetChoice(const LevellingChoice& choice) {
    // findData gives -1 for a method not in the box. Passing that on would leave nothing selected,
    // so the first entry stands in; the model below is treated the same way.
    const int method = method_->findData(static_cast<int>(choice.request.method));
    method_->setCurrentIndex(method >= 0 ? method : 0);
    // The change signal comes only when the index really changes. Calling this here makes sure the
    // list belongs to the method before the model is searched in it.
    FillModels();
    const int model = model_->findData(static_cast<int>(choice.request.model));
    model_->setCurrentIndex(model >= 0 ? model : 0);
    levelledFile_->setText(FromPath(choice.request.levelledFile));
    correctionsFile_->setText(FromPath(choice.request.correctionsFile));
    robust_->setChecked(choice.request.options.robust);
    excludeBeyondTolerance_->setChecked(choice.request.excludeBeyondTolerance);
    QStringList hold;
    for (const std::string& pattern : choice.request.options.hold)
        hold.push_back(QString::fromStdString(pattern));
    // The comma is the separator that Choice splits at, so a pattern must not hold one itself if
    // it is to come back whole.
    hold_->setText(hold.join(QLatin1Char(',')));
    damping_->setValue(choice.request.options.damping);
    compareAll_->setChecked(choice.compareAll);
    // Ticking the box signals only a change, so the enabled state is set here whatever it was
    // before.
    UpdateEnabled();
}

void SaveLevellingChoice(QSettings& settings, const LevellingChoice& choice) {
    // Each key up to endGroup gets the prefix "levelling/". The two calls must stay paired, or the
    // caller's later keys would land in this group.
    settings.beginGroup(QStringLiteral("levelling"));
    // Method and model are stored by name, not by enum number, so the stored text does not depend
    // on the order of the enums.
    settings.setValue(QStringLiteral("method"),
                      QString::fromUtf8(MethodName(choice.request.method).data()));
    settings.setValue(QStringLiteral("model"),
                      QString::fromUtf8(ModelName(choice.request.model).data()));
    settings.setValue(QStringLiteral("levelledFile"), FromPath(choice.request.levelledFile));
    settings.setValue(QStringLiteral("correctionsFile"), FromPath(choice.request.correctionsFile));
    settings.setValue(QStringLiteral("robust"), choice.request.options.robust);
    settings.setValue(QStringLiteral("excludeBeyondTolerance"),
                      choice.request.excludeBeyondTolerance);
    QStringList hold;
    for (const std::string& pattern : choice.request.options.hold)
        hold.push_back(QString::fromStdString(pattern));
    settings.setValue(QStringLiteral("hold"), hold.join(QLatin1Char(',')));
    settings.setValue(QStringLiteral("damping"), choice.request.options.damping);
    settings.setValue(QStringLiteral("compareAll"), choice.compareAll);
    settings.endGroup();
}

LevellingChoice LoadLevellingChoice(QSettings& settings) {
    LevellingChoice choice;
    settings.beginGroup(QStringLiteral("levelling"));
    if (const auto method =
            MethodNamed(settings.value(QStringLiteral("method")).toString().toStdString()))
        choice.request.method = *method;
    // The method's first model is set before the stored one is looked at, so method and model fit
    // each other even if the stored name is unknown.
    choice.request.model = ModelsOf(choice.request.method).front();
    if (const auto model =
            ModelNamed(settings.value(QStringLiteral("model")).toString().toStdString())) {
        // A name can be a known model and still belong to another method, for instance after the
        // settings were edited by hand; such a model is passed over.
        const auto& taken = ModelsOf(choice.request.method);
        if (std::find(taken.begin(), taken.end(), *model) != taken.end())
            choice.request.model = *model;
    }
    const QString levelled = settings.value(QStringLiteral("levelledFile")).toString();
    if (!levelled.isEmpty()) choice.request.levelledFile = ToPath(levelled);
    const QString corrections = settings.value(QStringLiteral("correctionsFile")).toString();
    if (!corrections.isEmpty()) choice.request.correctionsFile = ToPath(corrections);
    choice.request.options.robust = settings.value(QStringLiteral("robust")).toBool();
    choice.request.excludeBeyondTolerance =
        settings.value(QStringLiteral("excludeBeyondTolerance")).toBool();
    for (const QString& pattern : settings.value(QStringLiteral("hold"))
                                      .toString()
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts))
        choice.request.options.hold.push_back(pattern.trimmed().toStdString());
    bool read = false;
    const double damping = settings.value(QStringLiteral("damping")).toDouble(&read);
    if (read && damping >= 0 && std::isfinite(damping)) choice.request.options.damping = damping;
    choice.compareAll = settings.value(QStringLiteral("compareAll")).toBool();
    settings.endGroup();
    return choice;
}

}  // namespace kraneol
