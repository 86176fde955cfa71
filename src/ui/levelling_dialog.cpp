#include "levelling_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "exchange/line_data_format.h"
#include "qt_dialogs.h"

namespace kraneol {
namespace {

QString Caption(const char* text) { return QCoreApplication::translate("Levelling", text); }

}  // namespace

LevellingDialog::LevellingDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Выровнять съёмку"));
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("levellingMethod"));
    // The most general method first: the table lists them from the simplest.
    const auto& methods = LevellingMethods();
    for (auto m = methods.rbegin(); m != methods.rend(); ++m)
        method_->addItem(Caption(m->caption), static_cast<int>(m->method));
    model_ = new QComboBox(this);
    model_->setObjectName(QStringLiteral("levellingModel"));
    levelledFile_ = new QLineEdit(this);
    levelledFile_->setObjectName(QStringLiteral("levelledFile"));
    correctionsFile_ = new QLineEdit(this);
    correctionsFile_->setObjectName(QStringLiteral("correctionsFile"));
    compareAll_ = new QCheckBox(tr("Сравнить все методы"), this);
    compareAll_->setObjectName(QStringLiteral("compareAll"));

    const auto fileRow = [this](QLineEdit* edit, const QString& filters) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        auto* browse = new QPushButton(QStringLiteral("..."), this);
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
    form->addRow(compareAll_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    connect(method_, &QComboBox::currentIndexChanged, this, [this] { FillModels(); });
    connect(compareAll_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    FillModels();
}

void LevellingDialog::FillModels() {
    model_->clear();
    const auto method = static_cast<LevellingMethod>(method_->currentData().toInt());
    for (const LevellingModel model : ModelsOf(method))
        model_->addItem(Caption(ModelRow(model).caption), static_cast<int>(model));
}

void LevellingDialog::ChooseFile(QLineEdit* edit, const QString& filters) {
    const QString name = QFileDialog::getSaveFileName(this, windowTitle(), edit->text(), filters);
    if (!name.isEmpty()) edit->setText(name);
}

void LevellingDialog::UpdateEnabled() {
    const bool single = !compareAll_->isChecked();
    for (QWidget* field :
         {static_cast<QWidget*>(method_), static_cast<QWidget*>(model_),
          static_cast<QWidget*>(levelledFile_), static_cast<QWidget*>(correctionsFile_)})
        field->setEnabled(single);
}

LevellingChoice LevellingDialog::Choice() const {
    LevellingChoice choice;
    choice.compareAll = compareAll_->isChecked();
    choice.request.method = static_cast<LevellingMethod>(method_->currentData().toInt());
    choice.request.model = static_cast<LevellingModel>(model_->currentData().toInt());
    if (!levelledFile_->text().trimmed().isEmpty())
        choice.request.levelledFile = ToPath(levelledFile_->text().trimmed());
    if (!correctionsFile_->text().trimmed().isEmpty())
        choice.request.correctionsFile = ToPath(correctionsFile_->text().trimmed());
    return choice;
}

}  // namespace kraneol
