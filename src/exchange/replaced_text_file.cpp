/*
 * Gathers appended text in memory, writes it at a running offset to the new file, and swaps that
 * file in on commit. Append fills the buffer, WriteOut empties it through WriteAt, and both
 * commits flush it first. Fail turns write and commit errors into one message naming the target.
 */
#include "replaced_text_file.h"

#include <utility>

#include "data/full_file_name.h"

namespace kraneol {
namespace {

constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

}  // namespace

ReplacedTextFile::ReplacedTextFile(const std::filesystem::path& target, FailureText failureText)
    : target_(target),
      failureText_(std::move(failureText)),
      replacement_(target, FileReplacement::NewFile::Private),
      file_(&CreateBesideUserFile(replacement_, target_)) {
    buffer_.reserve(kWriteBuffer);
}

void ReplacedTextFile::Fail(bool diskFull) const {
    if (failureText_) throw Error(failureText_(target_, diskFull));
    std::string text = "Cannot write file " + FullFileName(target_);
    if (diskFull) text += std::string(": ") + kDiskFull;
    throw Error(text);
}

void ReplacedTextFile::WriteAt(std::string_view text) {
    try {
        file_->WriteAt(offset_, text.data(), text.size());
    } catch (const DiskFullError&) {
        Fail(true);
    } catch (const Error&) {
        Fail(false);
    }
    offset_ += text.size();
}

void ReplacedTextFile::WriteOut() {
    WriteAt(buffer_);
    buffer_.clear();
}

void ReplacedTextFile::Append(std::string_view text) {
    // Held text goes out first, so a large text written directly lands after it: with 1048570
    // bytes held, 10 more exceed 1048576 and empty the buffer.
    if (buffer_.size() + text.size() > kWriteBuffer) WriteOut();
    if (text.size() > kWriteBuffer)
        WriteAt(text);
    else
        buffer_ += text;
}

void ReplacedTextFile::CommitTogether(ReplacedTextFile& first, ReplacedTextFile& second) {
    // Both buffers are written before either rename, so a failed write of the second leaves both
    // targets old.
    first.WriteOut();
    second.WriteOut();
    try {
        FileReplacement::CommitPair(first.replacement_, second.replacement_);
    } catch (const DiskFullError&) {
        first.Fail(true);
    } catch (const Error&) {
        first.Fail(false);
    }
}

void ReplacedTextFile::Commit() {
    WriteOut();
    try {
        replacement_.Commit();
    } catch (const DiskFullError&) {
        Fail(true);
    } catch (const Error&) {
        Fail(false);
    }
}

}  // namespace kraneol
