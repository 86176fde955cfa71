#pragma once

#include <string>

namespace kraneol {

// Where a command sends a message for the user that does not stop it (a crossing beyond the
// tolerance). The window shows a modal box and waits for OK; the batch front end writes a line
// to stderr. The core never shows anything itself.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void Message(const std::string& text) = 0;
    // A message about one crossing, which `crossing` names ("map sheet 100-03-1, control line
    // 12, survey line 45, difference 60.5"). The window shows the message alone, its box over
    // the crossing's row; the batch front end follows it with the crossing on the same line.
    virtual void CrossingMessage(const std::string& text, const std::string& crossing) {
        (void)crossing;
        Message(text);
    }
};

}  // namespace kraneol
