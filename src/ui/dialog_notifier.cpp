#include "dialog_notifier.h"

#include "error_box.h"

namespace kraneol {

void DialogNotifier::Message(const std::string& text) {
    dialogs_.ShowMessage(ProgramTitleText(), QString::fromStdString(text));
}

}  // namespace kraneol
