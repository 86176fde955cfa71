#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dialogs.h"

namespace kraneol::test {

// Dialogs answered from a script: each box is recorded, each question takes the next answer.
// A question with no answer left fails the test and answers No.
class FakeDialogs : public Dialogs {
public:
    enum class Kind {
        Error,
        Message,
        YesNo,
        Question,
        Confirm,
        Open,
        Save,
        SavePicture,
        Levelling
    };
    struct Box {
        Kind kind;
        QString title;
        QString text;
        QStringList filters;
        QString checkBox{};     // the check box under a message's text, if it has one
        QStringList buttons{};  // a question's buttons, yes first
    };

    void ShowError(const QString& title, const QString& text) override;
    void ShowMessage(const QString& title, const QString& text) override;
    // Ticks the check box when `tickAtMessage` says so for this message (counted from 0).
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
    // Takes the next of `levellings`; none left fails the test and cancels.
    std::optional<LevellingChoice> AskLevelling() override;

    std::vector<Box> boxes;
    std::deque<bool> answers;
    std::deque<std::optional<std::filesystem::path>> files;
    std::optional<std::size_t> tickAtMessage;
    std::deque<std::optional<LevellingChoice>> levellings;
    // Called whenever a message box is up, as the user would look at the window behind it.
    std::function<void()> whileMessageShown;

    // The progress boxes opened: the command's name, every (done, total) shown, and whether
    // "Отмена" was pressed. `cancelWhenDone` presses it once a box has shown that many records.
    struct ProgressShown {
        QString command;
        std::vector<std::pair<std::size_t, std::size_t>> shown;
        std::vector<std::pair<std::size_t, std::size_t>> stages;  // (stage, stages) of each shown
        bool cancelled = false;
        bool open = true;
    };
    std::vector<ProgressShown> progress;
    std::optional<std::size_t> cancelWhenDone;

    // The boxes of one kind, in the order they were shown.
    std::vector<Box> OfKind(Kind kind) const;
    std::vector<Box> Errors() const { return OfKind(Kind::Error); }

private:
    bool NextAnswer();
    std::optional<std::filesystem::path> NextFile();
};

}  // namespace kraneol::test
