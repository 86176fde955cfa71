/*
 * Shows a running command's messages in modal boxes, pausing the busy cursor for each, and
 * swallows the rest once the check box is ticked, until BeginCommand clears that choice for the
 * next command.
 */
#include "dialog_notifier.h"

#include "command_progress.h"
#include "error_box.h"

namespace kraneol {

void DialogNotifier::BeginCommand(CommandProgress* progress) {
    progress_ = progress;
    silenced_ = false;
}

void DialogNotifier::Message(const std::string& text) {
    if (silenced_) return;
    if (showSubject_) showSubject_();
    if (progress_ != nullptr) progress_->PauseBusyCursor();
    silenced_ = dialogs_.ShowMessageWithCheckBox(
        ProgramTitleText(), QString::fromStdString(text),
        QCoreApplication::translate("DialogNotifier", kSilenceCheckBoxText));
    if (progress_ != nullptr) progress_->ResumeBusyCursor();
}

}  // namespace kraneol
