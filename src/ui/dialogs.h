#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "levelling/levelling_run.h"

namespace kraneol {

// The modal progress box of a long command: the command's name, its stage when it has several
// ("этап 2 из 4"), records done of the stage's total, a bar and the button "Отмена". It stands
// until the object goes; the window under it repaints whenever the command lets events through.
class ProgressBox {
public:
    virtual ~ProgressBox() = default;
    // `done` of `total` of stage `stage` (from 1) of `stages`; one stage shows no stage.
    virtual void SetProgress(std::size_t done, std::size_t total, std::size_t stage = 1,
                             std::size_t stages = 1) = 0;
    // Whether the user pressed "Отмена" (or closed the box).
    virtual bool CancelPressed() const = 0;
};

// What the user chose in "Выровнять съёмку...": a method and model with the files to write (empty
// paths: none), or every method compared side by side.
struct LevellingChoice {
    LevellingRequest request;
    bool compareAll = false;
};

// Every box and file dialog the windows open goes through this interface, so that tests can
// answer them without a modal wait. All calls are modal: they return once the user has answered.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The error box: error icon, the single button OK.
    virtual void ShowError(const QString& title, const QString& text) = 0;
    // The plain message box: no icon, the single button OK.
    virtual void ShowMessage(const QString& title, const QString& text) = 0;
    // The plain message box with a check box `checkBoxText` under the text, unticked. True when
    // the user ticked it before pressing OK.
    virtual bool ShowMessageWithCheckBox(const QString& title, const QString& text,
                                         const QString& checkBoxText) = 0;
    // Opens the progress box of `command`, modal over the whole program.
    virtual std::unique_ptr<ProgressBox> OpenProgress(const QString& command) = 0;
    // A question of the information kind with "&Yes" (the default) and "&No"; Esc or closing the
    // box answers No. Centred on the screen. True on Yes.
    virtual bool AskYesNo(const QString& title, const QString& text) = 0;
    // A question of the program's own, in the window's language: `yes` (the default) and `no`
    // name its buttons; Esc or closing the box answers no. True on yes.
    virtual bool AskQuestion(const QString& title, const QString& text, const QString& yes,
                             const QString& no) = 0;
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
    // The box of "Выровнять съёмку...": method, model, the levelled line data file, the
    // corrections file and "Сравнить все методы". Nothing when the user cancels.
    virtual std::optional<LevellingChoice> AskLevelling() = 0;
};

}  // namespace kraneol
