#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "text_line_source.h"

#ifdef _OPENMP
#include <omp.h>
#endif

// A text file cut into pieces at the starts of its lines, the pieces read on every core: for the
// reading of large files of line data and for their copies with added columns.
namespace kraneol {

// A file read at given offsets: one for each thread.
class FileAtOffsets {
public:
    // Fails with "Cannot open file <full name>".
    explicit FileAtOffsets(const std::filesystem::path& path);
    // Reads the bytes [from, from + size) into the start of `buffer`, grown to hold them when
    // smaller; returns how many there were (fewer at the end of the file). A read failure raises
    // "Cannot read file <full name>".
    std::size_t Read(std::uint64_t from, std::size_t size, std::vector<char>& buffer);
    // The same, for exactly `size` bytes: fewer (a file cut short meanwhile) fail as a read does.
    std::string_view ReadWhole(std::uint64_t from, std::size_t size, std::vector<char>& buffer);

private:
    std::filesystem::path path_;
    OpenedFile file_;
};

// The bytes of the file `path` from `from` (where a line starts) to `fileSize` cut into `count`
// pieces, as count + 1 places: piece k holds the lines that start in [k, k + 1), from the first
// line start at or after its share of the bytes (after LF, or after a CR that no LF follows); a
// piece whose share holds none is empty. Looked for on every core.
std::vector<std::uint64_t> PieceStarts(const std::filesystem::path& path, std::uint64_t from,
                                       std::uint64_t fileSize, std::size_t count);

// Calls `each(line, lineBreak)` for every line of `text`, which ends at LF, CR LF or a lone CR
// (as TextLineSource ends them); the last line may have no break.
template <typename Each>
void ForEachLine(std::string_view text, Each&& each) {
    const char* p = text.data();
    const char* const end = p + text.size();
    // The next LF at or after p, looked for once: a text of lone CRs costs no search of its
    // whole rest for every line.
    const char* feed = nullptr;
    while (p != end) {
        if (feed == nullptr || feed < p) {
            feed =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (feed == nullptr) feed = end;
        }
        const auto* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(feed - p)));
        const char* stop = cr != nullptr ? cr : feed;
        const char* next = stop;
        if (cr != nullptr) {
            next = cr + 1;
            if (next != end && *next == '\n') ++next;
        } else if (feed != end) {
            next = feed + 1;
        }
        each(std::string_view(p, static_cast<std::size_t>(stop - p)),
             std::string_view(stop, static_cast<std::size_t>(next - stop)));
        p = next;
    }
}

// Runs `body(piece, file, buffer)` for each of `count` pieces on every core (dynamically, in the
// order of the pieces), each thread with a FileAtOffsets of `path` and a buffer of its own, and
// returns the first failure a body raised; after one, the pieces not yet begun are not run. The
// calling thread takes pieces too, and calls `between` after each of its own (to show progress,
// which may raise a stop); a failure there is returned as a body's is.
template <typename Body, typename Between>
std::exception_ptr ForEachPiece(const std::filesystem::path& path, std::size_t count, Body&& body,
                                Between&& between) {
    std::atomic<bool> stopped{false};
    std::exception_ptr failure;
#ifdef _OPENMP
#pragma omp parallel if (count > 1)
#endif
    {
        std::optional<FileAtOffsets> file;
        std::vector<char> buffer;
#ifdef _OPENMP
        const bool calling = omp_get_thread_num() == 0;
#pragma omp for schedule(dynamic, 1)
#else
        const bool calling = true;
#endif
        for (std::size_t piece = 0; piece < count; ++piece) {
            if (stopped) continue;
            try {
                if (!file) file.emplace(path);
                body(piece, *file, buffer);
                if (calling) between();
            } catch (...) {
#ifdef _OPENMP
#pragma omp critical(kraneol_file_pieces)
#endif
                if (!failure) failure = std::current_exception();
                stopped = true;
            }
        }
    }
    return failure;
}

// ForEachPiece, each piece then taken by `take(piece)` on the calling thread in the order of the
// pieces, once its body is done: between the calling thread's own pieces (after `between`) and
// after the last, so that no thread waits for another and what waits to be taken is about a
// piece a thread. A failure of `take` is returned as a body's is; after one, nothing more is
// taken.
template <typename Body, typename Take, typename Between>
std::exception_ptr ForEachPieceTakenInOrder(const std::filesystem::path& path, std::size_t count,
                                            Body&& body, Take&& take, Between&& between) {
    const std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[count]);
    for (std::size_t piece = 0; piece < count; ++piece) done[piece] = false;
    std::size_t taken = 0;
    const auto takeDone = [&] {
        for (; taken < count && done[taken].load(std::memory_order_acquire); ++taken) take(taken);
    };
    const std::exception_ptr failure = ForEachPiece(
        path, count,
        [&](std::size_t piece, FileAtOffsets& file, std::vector<char>& buffer) {
            body(piece, file, buffer);
            done[piece].store(true, std::memory_order_release);
        },
        [&] {
            between();
            takeDone();
        });
    if (failure) return failure;
    try {
        takeDone();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace kraneol
