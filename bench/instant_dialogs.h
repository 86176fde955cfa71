#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "dialogs.h"
#include "qt_dialogs.h"

namespace kraneol::bench {

// The boxes of the window answered at once, for the benchmarks: the open dialog gives `open`,
// the save dialog `save`, the levelling box `levelling`, questions Yes, flag messages are
// counted (with their check box ticked: the command goes on without boxes), no picture name; the
// progress box is the desktop's, never cancelled (what it costs belongs to the window's time).
class InstantDialogs : public Dialogs {
public:
    InstantDialogs(std::filesystem::path open, std::filesystem::path save,
                   std::optional<LevellingChoice> levelling = std::nullopt)
        : open_(std::move(open)), save_(std::move(save)), levelling_(std::move(levelling)) {}

    void ShowError(const QString&, const QString& text) override {
        if (error_.empty()) error_ = text.toStdString();
    }
    void ShowMessage(const QString&, const QString&) override { ++messages_; }
    bool ShowMessageWithCheckBox(const QString&, const QString&, const QString&) override {
        ++messages_;
        return true;
    }
    std::unique_ptr<ProgressBox> OpenProgress(const QString& command) override {
        return desktop_.OpenProgress(command);
    }
    bool AskYesNo(const QString&, const QString&) override { return true; }
    bool AskQuestion(const QString&, const QString&, const QString&, const QString&) override {
        return true;
    }
    bool Confirm(const QString&, const QString&) override { return true; }
    std::optional<std::filesystem::path> GetOpenFileName(const QStringList&) override {
        return open_;
    }
    std::optional<std::filesystem::path> GetSaveFileName(const QStringList&) override {
        return save_;
    }
    std::optional<std::filesystem::path> GetSavePictureName(const QStringList&) override {
        return std::nullopt;
    }
    std::optional<LevellingChoice> AskLevelling() override { return levelling_; }

    std::size_t Messages() const { return messages_; }
    // Raises the first error box shown, if any.
    void RaiseError() const {
        if (!error_.empty()) throw std::runtime_error("error box: " + error_);
    }

private:
    std::filesystem::path open_;
    std::filesystem::path save_;
    std::optional<LevellingChoice> levelling_;
    QtDialogs desktop_;
    std::string error_;
    std::size_t messages_ = 0;
};

}  // namespace kraneol::bench
