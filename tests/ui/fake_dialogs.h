#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "dialogs.h"

namespace kraneol::test {

// Dialogs answered from a script: each box is recorded, each question takes the next answer.
// A question with no answer left fails the test and answers No.
class FakeDialogs : public Dialogs {
public:
    enum class Kind { Error, Message, YesNo, Confirm, Open, Save, SavePicture };
    struct Box {
        Kind kind;
        QString title;
        QString text;
        QStringList filters;
    };

    void ShowError(const QString& title, const QString& text) override;
    void ShowMessage(const QString& title, const QString& text) override;
    bool AskYesNo(const QString& title, const QString& text) override;
    bool Confirm(const QString& title, const QString& text) override;
    std::optional<std::filesystem::path> GetOpenFileName(const QStringList& filters) override;
    std::optional<std::filesystem::path> GetSaveFileName(const QStringList& filters) override;
    std::optional<std::filesystem::path> GetSavePictureName(const QStringList& filters) override;

    std::vector<Box> boxes;
    std::deque<bool> answers;
    std::deque<std::optional<std::filesystem::path>> files;

    // The boxes of one kind, in the order they were shown.
    std::vector<Box> OfKind(Kind kind) const;
    std::vector<Box> Errors() const { return OfKind(Kind::Error); }

private:
    bool NextAnswer();
    std::optional<std::filesystem::path> NextFile();
};

}  // namespace kraneol::test
