#include "file_pieces.h"

#include <algorithm>
#include <cstdio>

#include "data/full_file_name.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr std::uint64_t kNoLineStart = static_cast<std::uint64_t>(-1);

// Bytes looked at in one read while a piece's first line is looked for.
constexpr std::size_t kLookBytes = std::size_t{1} << 16;

// The first place in [begin, end) of the file (begin > 0) where a line starts; kNoLineStart when
// none does.
std::uint64_t FirstLineStart(FileAtOffsets& file, std::uint64_t begin, std::uint64_t end,
                             std::vector<char>& buffer) {
    for (std::uint64_t at = begin; at < end;) {
        const auto look = static_cast<std::size_t>(std::min<std::uint64_t>(kLookBytes, end - at));
        // The byte before each place looked at and the byte after the last.
        const std::size_t got = file.Read(at - 1, look + 2, buffer);
        for (std::size_t i = 1; i <= look && i < got; ++i) {
            const char before = buffer[i - 1];
            if (before == '\n' || (before == '\r' && buffer[i] != '\n')) return at + i - 1;
        }
        at += look;
    }
    return kNoLineStart;
}

}  // namespace

FileAtOffsets::FileAtOffsets(const std::filesystem::path& path)
    : path_(path), file_(OpenToRead(path)) {}

std::size_t FileAtOffsets::Read(std::uint64_t from, std::size_t size, std::vector<char>& buffer) {
    if (buffer.size() < size) buffer.resize(size);
#ifdef _WIN32
    const int sought = _fseeki64(file_.get(), static_cast<__int64>(from), SEEK_SET);
#else
    const int sought = fseeko(file_.get(), static_cast<off_t>(from), SEEK_SET);
#endif
    const std::size_t got = sought == 0 ? std::fread(buffer.data(), 1, size, file_.get()) : 0;
    if (sought != 0 || (got < size && std::ferror(file_.get())))
        throw Error("Cannot read file " + FullFileName(path_));
    return got;
}

std::string_view FileAtOffsets::ReadWhole(std::uint64_t from, std::size_t size,
                                          std::vector<char>& buffer) {
    if (Read(from, size, buffer) != size) throw Error("Cannot read file " + FullFileName(path_));
    return {buffer.data(), size};
}

std::vector<std::uint64_t> PieceStarts(const std::filesystem::path& path, std::uint64_t from,
                                       std::uint64_t fileSize, std::size_t count) {
    std::vector<std::uint64_t> starts(count + 1, fileSize);
    starts[0] = from;
    const std::uint64_t rest = fileSize - from;
    const auto share = [&](std::size_t piece) { return from + rest * piece / count; };
    const std::exception_ptr failure = ForEachPiece(
        path, count - 1,
        [&](std::size_t k, FileAtOffsets& file, std::vector<char>& buffer) {
            starts[k + 1] = FirstLineStart(file, share(k + 1), share(k + 2), buffer);
        },
        [] {});
    if (failure) std::rethrow_exception(failure);
    // An empty piece starts where the next one does.
    for (std::size_t k = count - 1; k > 0; --k)
        if (starts[k] == kNoLineStart) starts[k] = starts[k + 1];
    return starts;
}

}  // namespace kraneol
