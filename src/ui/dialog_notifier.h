#pragma once

#include <string>

#include "data/notifier.h"
#include "dialogs.h"

namespace kraneol {

// The core's messages as the plain message box under the program's title, one OK, no icon; the
// command waits until the user closes it.
class DialogNotifier : public Notifier {
public:
    explicit DialogNotifier(Dialogs& dialogs) : dialogs_(dialogs) {}
    void Message(const std::string& text) override;

private:
    Dialogs& dialogs_;
};

}  // namespace kraneol
