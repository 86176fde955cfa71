#include "qt_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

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

std::optional<std::filesystem::path> RunFileDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return ToPath(files.first());
}

}  // namespace

std::filesystem::path ToPath(const QString& fileName) {
#ifdef _WIN32
    return std::filesystem::path(fileName.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
#endif
}

void QtDialogs::ShowError(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent_);
    box.exec();
}

void QtDialogs::ShowMessage(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent_);
    box.exec();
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

}  // namespace kraneol
