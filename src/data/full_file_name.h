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

// Starts replacing the file the user named (a report, a picture) through `replacement` (made
// with a private new file): holds the old file, when there is one, and creates the new one beside
// it. Fails with "Cannot create file <full name>" when the file cannot be
// replaced: a folder without write access, a read-only file, a file a program holds open (this
// one's tables included), or not a file.
inline OsFile& CreateBesideUserFile(FileReplacement& replacement,
                                    const std::filesystem::path& path) {
    try {
        replacement.HoldTarget("create file");
        return replacement.CreateNew();
    } catch (const Error&) {
        throw Error("Cannot create file " + FullFileName(path));
    }
}

// The failure of a write to the file the user named: "Stream write error", and when the disk is
// full, the file's full name and that the disk is full after it.
inline std::string StreamWriteErrorText(const std::filesystem::path& path, bool diskFull) {
    constexpr const char* kStreamWriteError = "Stream write error";
    if (!diskFull) return kStreamWriteError;
    return std::string(kStreamWriteError) + ": " + FullFileName(path) + ": " + kDiskFull;
}

}  // namespace kraneol
