#pragma once

#include <QPointer>
#include <QWidget>

#include "dialogs.h"

namespace kraneol {

// The dialogs as the desktop shows them: QMessageBox and QFileDialog, modal over `parent` (the
// main window once it exists).
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void ShowError(const QString& title, const QString& text) override;
    void ShowMessage(const QString& title, const QString& text) override;
    bool ShowMessageWithCheckBox(const QString& title, const QString& text,
                                 const QString& checkBoxText) override;
    std::unique_ptr<ProgressBox> OpenProgress(const QString& command) override;
    bool AskYesNo(const QString& title, const QString& text) override;
    bool AskQuestion(const QString& title, const QString& text, const QString& yes,
                     const QString& no) override;
    bool Confirm(const QString& title, const QString& text) override;
    std::optional<std::filesystem::path> GetOpenFileName(const QStringList& filters) override;
    std::optional<std::filesystem::path> GetSaveFileName(const QStringList& filters) override;
    std::optional<std::filesystem::path> GetSavePictureName(const QStringList& filters) override;
    std::optional<LevellingChoice> AskLevelling() override;

private:
    QPointer<QWidget> parent_;
};

// A file name from a dialog as a path of the file system's own encoding, and back.
std::filesystem::path ToPath(const QString& fileName);
QString FromPath(const std::filesystem::path& path);

}  // namespace kraneol
