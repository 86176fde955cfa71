#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "dbf/dbf.h"

namespace kraneol {

// The full name of a file for the messages "Cannot open file %s" and "Cannot create file %s":
// the path made absolute against the working directory, or as given when that fails.
inline std::string FullFileName(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return PathText(ec ? path : full);
}

}  // namespace kraneol
