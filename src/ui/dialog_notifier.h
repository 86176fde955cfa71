#pragma once

#include <QCoreApplication>
#include <functional>
#include <string>

#include "data/notifier.h"
#include "dialogs.h"

namespace kraneol {

class CommandProgress;

// The core's messages as the plain message box under the program's title, one OK, no icon; the
// command waits until the user closes it. The box carries the check box "Больше не показывать до
// конца команды": once it is ticked, the rest of the command's messages are not shown.
class DialogNotifier : public Notifier {
public:
    // `showSubject` is called before each box, to put what the message is about in sight.
    DialogNotifier(Dialogs& dialogs, std::function<void()> showSubject = {})
        : dialogs_(dialogs), showSubject_(std::move(showSubject)) {}

    // A command starts: its boxes are shown, with the ordinary cursor over them.
    void BeginCommand(CommandProgress* progress);
    void EndCommand() { progress_ = nullptr; }

    void Message(const std::string& text) override;

private:
    Dialogs& dialogs_;
    std::function<void()> showSubject_;
    CommandProgress* progress_ = nullptr;
    bool silenced_ = false;
};

inline constexpr const char* kSilenceCheckBoxText =
    QT_TRANSLATE_NOOP("DialogNotifier", "Больше не показывать до конца команды");

}  // namespace kraneol
