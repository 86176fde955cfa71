#include "failure.h"

#include "dbf/dbf.h"

namespace kraneol {

std::string WithCleanUpFailure(std::string_view message, std::string_view cleanUp) {
    // A clean-up that failed for the very reason the command did (a full disk refuses the last
    // writes too) adds nothing the user needs: the message tells it once.
    const bool toldAlready = message.find(cleanUp) != std::string_view::npos;
    const bool bothDiskFull = message.find(kDiskFull) != std::string_view::npos &&
                              cleanUp.find(kDiskFull) != std::string_view::npos;
    if (toldAlready || bothDiskFull) return std::string(message);
    return ErrorBoxText(message) + " " + std::string(cleanUp);
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // An empty message has no last character to compare, so it is shown as it is.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace kraneol
