#include "failure.h"

namespace kraneol {

std::string WithCleanUpFailure(std::string_view message, std::string_view cleanUp) {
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
