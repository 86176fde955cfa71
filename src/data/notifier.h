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
};

}  // namespace kraneol
