/*
 * Copies bytes through std::u8string both ways, because std::filesystem takes char8_t text as
 * UTF-8 on each platform.
 */
#include "path_text.h"

namespace kraneol {

std::filesystem::path PathFromText(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace kraneol
