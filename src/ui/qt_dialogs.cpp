#include "qt_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeView>

#include "error_box.h"
#include "levelling_dialog.h"
#include "program_settings.h"

namespace kraneol {
namespace {

// A message box that stands in the centre of the screen rather than over its parent.
class ScreenCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

struct Choice {
    QMessageBox::StandardButton button;
    QString text;
};

// Runs `box` with a button for yes, the default, and one for no, which Esc and closing the box
// choose too. True on yes.
bool AskTwoWay(QMessageBox& box, const Choice& yes, const Choice& no) {
    QPushButton* yesButton = box.addButton(yes.button);
    QPushButton* noButton = box.addButton(no.button);
    yesButton->setText(yes.text);
    noButton->setText(no.text);
    box.setDefaultButton(yesButton);
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

// "png" of "PNG (*.png)"; empty when the filter names no single extension.
QString FilterSuffix(const QString& filter) {
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    const qsizetype close = filter.indexOf(QLatin1Char(')'), star);
    if (star < 0 || close < 0) return {};
    return filter.mid(star + 2, close - star - 2);
}

// The platform's "OK" of the boxes the program names, whatever language Qt's own texts speak.
void NameOkButton(QMessageBox& box) {
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("OK"));
}

std::optional<std::filesystem::path> RunFileDialog(QFileDialog& dialog) {
    // Room for the name, size, type and date columns of the detail view.
    dialog.resize(820, 440);
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* columns = details->header();
        columns->resizeSection(0, 230);  // name
        columns->resizeSection(1, 90);   // size
        columns->resizeSection(2, 150);  // type
        columns->setStretchLastSection(true);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return ToPath(files.first());
}

// A QProgressDialog that the command drives: it opens at once (the command decides when a box is
// worth it) and never closes or resets itself.
class QtProgressBox : public ProgressBox {
public:
    QtProgressBox(const QString& command, QWidget* parent) : dialog_(parent), command_(command) {
        dialog_.setWindowTitle(ProgramTitleText());
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setCancelButtonText(QCoreApplication::translate("ProgressBox", "Отмена"));
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setMinimumDuration(0);
        dialog_.setMinimumWidth(320);
        dialog_.setRange(0, 0);
        dialog_.setLabelText(command_);
        // The busy cursor of the command is not the box's: its button must look pressable.
        dialog_.setCursor(Qt::ArrowCursor);
        dialog_.show();
    }

    void SetProgress(std::size_t done, std::size_t total, std::size_t stage,
                     std::size_t stages) override {
        // The bar counts in thousandths, so that a million records fit its int range alike.
        const int permille = total == 0 ? 0 : static_cast<int>(done * 1000 / total);
        dialog_.setRange(0, 1000);
        dialog_.setValue(permille);
        const QLocale locale;
        const QString count = QCoreApplication::translate("ProgressBox", "%1 из %2")
                                  .arg(locale.toString(static_cast<qulonglong>(done)),
                                       locale.toString(static_cast<qulonglong>(total)));
        const QString stageText =
            stages > 1 ? QCoreApplication::translate("ProgressBox", "этап %1 из %2\n")
                             .arg(stage)
                             .arg(stages)
                       : QString();
        dialog_.setLabelText(command_ + QLatin1Char('\n') + stageText + count);
    }

    bool CancelPressed() const override { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
    QString command_;
};

}  // namespace

std::filesystem::path ToPath(const QString& fileName) {
#ifdef _WIN32
    return std::filesystem::path(fileName.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
#endif
}

QString FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

void QtDialogs::ShowError(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent_);
    NameOkButton(box);
    box.exec();
}

void QtDialogs::ShowMessage(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    NameOkButton(box);
    box.exec();
}

bool QtDialogs::ShowMessageWithCheckBox(const QString& title, const QString& text,
                                        const QString& checkBoxText) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    NameOkButton(box);
    auto* checkBox = new QCheckBox(checkBoxText, &box);
    box.setCheckBox(checkBox);
    box.exec();
    return checkBox->isChecked();
}

std::unique_ptr<ProgressBox> QtDialogs::OpenProgress(const QString& command) {
    return std::make_unique<QtProgressBox>(command, parent_);
}

bool QtDialogs::AskQuestion(const QString& title, const QString& text, const QString& yes,
                            const QString& no) {
    ScreenCentredMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
    return AskTwoWay(box, {QMessageBox::Yes, yes}, {QMessageBox::No, no});
}

bool QtDialogs::AskYesNo(const QString& title, const QString& text) {
    ScreenCentredMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton,
                                parent_);
    return AskTwoWay(box, {QMessageBox::Yes, QStringLiteral("&Yes")},
                     {QMessageBox::No, QStringLiteral("&No")});
}

bool QtDialogs::Confirm(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
    return AskTwoWay(box, {QMessageBox::Ok, QStringLiteral("OK")},
                     {QMessageBox::Cancel, QStringLiteral("Cancel")});
}

std::optional<std::filesystem::path> QtDialogs::GetOpenFileName(const QStringList& filters) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name of a file that does not exist is accepted; opening it then fails with its message.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString());
    return RunFileDialog(dialog);
}

std::optional<std::filesystem::path> QtDialogs::GetSaveFileName(const QStringList& filters) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    // The name is taken as typed: no extension from the selected filter.
    dialog.setDefaultSuffix(QString());
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    return RunFileDialog(dialog);
}

std::optional<std::filesystem::path> QtDialogs::GetSavePictureName(const QStringList& filters) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.first());
        dialog.setDefaultSuffix(FilterSuffix(filters.first()));
    }
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); });
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    return RunFileDialog(dialog);
}

std::optional<LevellingChoice> QtDialogs::AskLevelling() {
    // The box opens with the user's last choice, from this start of the program or an earlier.
    const auto settings = ProgramSettings();
    LevellingDialog dialog(parent_);
    dialog.SetChoice(LoadLevellingChoice(*settings));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const LevellingChoice choice = dialog.Choice();
    SaveLevellingChoice(*settings, choice);
    return choice;
}

}  // namespace kraneol
