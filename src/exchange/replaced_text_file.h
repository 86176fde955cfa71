#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "dbf/dbf.h"

namespace kraneol {

// A text file written beside its target and put in its place only by Commit, as the tables and
// saved reports are: until then, and after any failure or cancellation, the file under the
// target's name is the old one, whole. Writes go through one buffer of a megabyte; a text longer
// than that goes to the file as it is, not copied.
class ReplacedTextFile {
public:
    // The message of a failed write or of a failure to put the file in place, for the target and
    // whether the disk is full.
    using FailureText =
        std::function<std::string(const std::filesystem::path& target, bool diskFull)>;

    // Raises "Cannot create file <full name>" when the target cannot be replaced (held open,
    // read-only, not a file, a folder that does not exist). A write or commit that fails raises
    // `failureText`'s message; by default "Cannot write file <full name>".
    explicit ReplacedTextFile(const std::filesystem::path& target, FailureText failureText = {});

    void Append(std::string_view text);
    // Writes out, syncs and renames over the target. Raises the failure text (by default
    // "Cannot write file <full name>", with ": the disk is full" when it is); the old file stays.
    void Commit();
    // Commits `first` and `second` as a pair (FileReplacement::CommitPair): both targets old or
    // both new, also after a stop between the two renames.
    static void CommitTogether(ReplacedTextFile& first, ReplacedTextFile& second);

private:
    void WriteOut();
    void WriteAt(std::string_view text);
    [[noreturn]] void Fail(bool diskFull) const;

    std::filesystem::path target_;
    FailureText failureText_;
    FileReplacement replacement_;
    OsFile* file_ = nullptr;
    std::string buffer_;
    std::uint64_t offset_ = 0;
};

}  // namespace kraneol
