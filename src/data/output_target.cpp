/*
 * Decides whether an output path leads to a file that must be kept. DatabaseFiles pairs paths with
 * the descriptions that CheckOutputTarget puts in its message; the latter tests the target against
 * them in order and throws at the first match. Nothing is created or changed here, so the check
 * only helps when made before the output is opened.
 */
#include "output_target.h"

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#include <cwctype>
#endif

#include "dbf/dbf.h"
#include "full_file_name.h"
#include "line_names/line_names.h"

namespace kraneol {
namespace {

// The name a path comes to once its symbolic links are followed, absolute and without "." or
// "..": two names of one file that does not exist yet (two outputs of one command) compare
// equal.
std::filesystem::path ResolvedName(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(FollowLinks(path), ec);
    // The fallback drops ".." by text alone, without following links; the error code keeps this
    // step from throwing too.
    if (ec) resolved = std::filesystem::absolute(path, ec).lexically_normal();
    return resolved;
}

bool SameName(const std::filesystem::path& a, const std::filesystem::path& b) {
#ifdef _WIN32
    // Windows names are caseless.
    std::wstring left = a.wstring();
    std::wstring right = b.wstring();
    const auto lower = [](std::wstring& text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    };
    lower(left);
    lower(right);
    return left == right;
#else
    return a == b;
#endif
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // File identity catches hard links, whose resolved names differ. When a file does not exist
    // yet, this cannot match and the names decide.
    if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
    return SameName(ResolvedName(a), ResolvedName(b));
}

}  // namespace

std::vector<KeptFile> DatabaseFiles(const SurveyTables& tables) {
    constexpr const char* kTable = "one of the program's tables";
    const std::filesystem::path& directory = tables.crossings.Directory();
    // Listed without testing for existence, so a name not yet on disk is protected as well.
    return {{tables.crossings.FilePath(), kTable},
            {directory / kPreviousCrossingsFile, kTable},
            {tables.hourTable.FilePath(), kTable},
            {tables.correctedCrossings.FilePath(), kTable},
            {directory / kLineNamesFile, "the names of the lines of the crossings table"}};
}

void CheckOutputTarget(const std::filesystem::path& target, const std::vector<KeptFile>& kept) {
    for (const KeptFile& file : kept) {
        // An entry with an empty path names no file and blocks nothing.
        if (file.path.empty() || !SameFile(target, file.path)) continue;
        throw Error("Cannot create file " + FullFileName(target) + ": it is " +
                    FullFileName(file.path) + ", " + file.what);
    }
}

}  // namespace kraneol
