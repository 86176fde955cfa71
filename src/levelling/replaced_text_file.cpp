/*
 * Gathers text in a memory buffer, writes it out at a running offset to a replacement file, and
 * puts that file in the target's place only on commit. Both ways of committing flush the buffer
 * first, since appended text may still be in memory alone.
 */
#include "replaced_text_file.h"

#include "data/full_file_name.h"

namespace kraneol {
namespace {

constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

}  // namespace

ReplacedTextFile::ReplacedTextFile(const std::filesystem::path& target)
    : target_(target),
      replacement_(target, FileReplacement::NewFile::Private),
      file_(&CreateBesideUserFile(replacement_, target_)) {
    buffer_.reserve(kWriteBuffer);
}

Error ReplacedTextFile::WriteFailure(const Error& failure) const {
    std::string text = "Cannot write file " + FullFileName(target_);
    // The cause is told by the dynamic type, so the caught error must come here by reference: a
    // copy made as Error would lose it.
    if (dynamic_cast<const DiskFullError*>(&failure) != nullptr)
        text += std::string(": ") + kDiskFull;
    return Error(text);
}

void ReplacedTextFile::WriteOut() {
    try {
        file_->WriteAt(offset_, buffer_.data(), buffer_.size());
    } catch (const Error& e) {
        throw WriteFailure(e);
    }
    // Reached only when the write succeeded, so a failed one leaves the offset and the buffered
    // text as they were.
    offset_ += buffer_.size();
    buffer_.clear();
}

void ReplacedTextFile::Append(std::string_view text) {
    // Flushes before the limit is passed: with 1048570 bytes held, 10 more would make 1048580,
    // over 1048576. A single text longer than the limit is still taken whole, and the string grows
    // past its reserve.
    if (buffer_.size() + text.size() > kWriteBuffer) WriteOut();
    buffer_ += text;
}

void ReplacedTextFile::CommitTogether(ReplacedTextFile& first, ReplacedTextFile& second) {
    // Both files are written in full before either is committed, so a failed write here replaces
    // neither target.
    first.WriteOut();
    second.WriteOut();
    try {
        FileReplacement::CommitPair(first.replacement_, second.replacement_);
    } catch (const Error& e) {
        throw first.WriteFailure(e);
    }
}

void ReplacedTextFile::Commit() {
    WriteOut();
    try {
        replacement_.Commit();
    } catch (const Error& e) {
        throw WriteFailure(e);
    }
}

}  // namespace kraneol
