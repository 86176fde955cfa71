#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace kraneol {

// Every box and file dialog the windows open goes through this interface, so that tests can
// answer them without a modal wait. All calls are modal: they return once the user has answered.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The error box: error icon, the single button OK.
    virtual void ShowError(const QString& title, const QString& text) = 0;
    // The plain message box: no icon, the single button OK.
    virtual void ShowMessage(const QString& title, const QString& text) = 0;
    // A question of the information kind with "&Yes" (the default) and "&No"; Esc or closing the
    // box answers No. Centred on the screen. True on Yes.
    virtual bool AskYesNo(const QString& title, const QString& text) = 0;
    // A confirmation with "OK" (the default) and "Cancel". True on OK.
    virtual bool Confirm(const QString& title, const QString& text) = 0;
    // The open dialog with these filters ("Текст (*.txt)"); the file need not exist. Nothing
    // when the user cancels.
    virtual std::optional<std::filesystem::path> GetOpenFileName(const QStringList& filters) = 0;
    // The save dialog with these filters, the first selected; asks before replacing a file and
    // adds no extension to the name. Nothing when the user cancels.
    virtual std::optional<std::filesystem::path> GetSaveFileName(const QStringList& filters) = 0;
    // The save dialog for a picture, with filters of the form "PNG (*.png)", the first selected;
    // asks before replacing a file. A name typed without an extension gets that of the selected
    // filter. Nothing when the user cancels.
    virtual std::optional<std::filesystem::path> GetSavePictureName(const QStringList& filters) = 0;
};

}  // namespace kraneol
