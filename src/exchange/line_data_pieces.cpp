#include "line_data_pieces.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "crossover/worker_threads.h"
#include "data/full_file_name.h"
#include "dbf/dbf.h"
#include "line_data_builder.h"
#include "line_data_parser.h"
#include "text_line_source.h"

namespace kraneol {
namespace {

// A file read at given offsets: one for each thread.
class FileAtOffsets {
public:
    explicit FileAtOffsets(const std::filesystem::path& path)
        : path_(path), file_(OpenToRead(path)) {}

    // Reads the bytes [from, from + size) into the start of `buffer`, grown to hold them when
    // smaller; returns how many there were (fewer at the end of the file).
    std::size_t Read(std::uint64_t from, std::size_t size, std::vector<char>& buffer) {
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

private:
    std::filesystem::path path_;
    OpenedFile file_;
};

// Calls `each` with every line of `text`, which ends at LF, CR LF or a lone CR (as
// TextLineSource ends them), without its break; the last line may have none.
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
        each(std::string_view(p, static_cast<std::size_t>(stop - p)));
        if (cr != nullptr) {
            p = cr + 1;
            if (p != end && *p == '\n') ++p;
        } else {
            p = feed == end ? end : feed + 1;
        }
    }
}

// Bytes looked at in one read while a piece's first line is looked for.
constexpr std::size_t kLookBytes = std::size_t{1} << 16;

constexpr std::uint64_t kNoLineStart = static_cast<std::uint64_t>(-1);

// The first place in [begin, end) of the file (begin > 0) where a line starts (after LF, or
// after a CR that no LF follows); kNoLineStart when none does.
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

// Runs `body(piece, file, buffer)` for each of `count` pieces on every core, each thread with a
// file and a buffer of its own, and returns the first failure a body raised; after one, the
// pieces not yet begun are not run. Thread 0 calls `between` after each of its pieces (the
// progress, which may raise a stop).
template <typename Body, typename Between>
std::exception_ptr ForEachPiece(const std::filesystem::path& path, std::size_t count, Body&& body,
                                Between&& between) {
    std::atomic<bool> stopped{false};
    std::exception_ptr failure;
    const auto fail = [&] {
#ifdef _OPENMP
#pragma omp critical(kraneol_line_data_pieces)
#endif
        if (!failure) failure = std::current_exception();
        stopped = true;
    };
#ifdef _OPENMP
#pragma omp parallel
#endif
    {
        std::optional<FileAtOffsets> file;
        std::vector<char> buffer;
#ifdef _OPENMP
        const bool first = omp_get_thread_num() == 0;
#pragma omp for schedule(dynamic, 1)
#else
        const bool first = true;
#endif
        for (std::size_t piece = 0; piece < count; ++piece) {
            if (stopped) continue;
            try {
                if (!file) file.emplace(path);
                body(piece, *file, buffer);
                if (first) between();
            } catch (...) {
                fail();
            }
        }
    }
    return failure;
}

// The fault of a piece: its rows are read again line by line.
struct PieceFault {};

}  // namespace

std::size_t ReadRestInPieces(const std::filesystem::path& path, std::size_t from,
                             std::size_t fileSize, const LineDataParser& parser,
                             LineDataBuilder& builder, const ReadingInPieces& pieces,
                             Progress& progress) {
    const std::size_t rest = fileSize - from;
    const std::size_t count =
        std::max<std::size_t>(1, rest / std::max<std::size_t>(1, pieces.pieceBytes));
    // Piece k holds the lines that start in [starts[k], starts[k + 1]): the first line start at
    // or after its share of the bytes; a piece whose share holds none is empty (it starts where
    // the next one does).
    std::vector<std::uint64_t> starts(count + 1, fileSize);
    starts[0] = from;
    const auto share = [&](std::size_t piece) {
        return from + static_cast<std::uint64_t>(rest) * piece / count;
    };
    std::atomic<std::size_t> done{0};  // bytes counted and read, twice the bytes of the rest
    const auto step = [&] { progress.Step(from + done / 2, fileSize); };
    const auto nothing = [] {};
    std::exception_ptr failure = ForEachPiece(
        path, count - 1,
        [&](std::size_t k, FileAtOffsets& file, std::vector<char>& buffer) {
            starts[k + 1] = FirstLineStart(file, share(k + 1), share(k + 2), buffer);
        },
        nothing);
    if (failure) std::rethrow_exception(failure);
    for (std::size_t k = count - 1; k > 0; --k)
        if (starts[k] == kNoLineStart) starts[k] = starts[k + 1];

    const auto read = [&](std::size_t k, FileAtOffsets& file, std::vector<char>& buffer) {
        const auto size = static_cast<std::size_t>(starts[k + 1] - starts[k]);
        const std::size_t got = file.Read(starts[k], size, buffer);
        if (got != size) throw Error("Cannot read file " + FullFileName(path));
        done += size;
        return std::string_view(buffer.data(), size);
    };
    // The room of each piece's points: its lines that may be rows.
    std::vector<std::size_t> rooms(count + 1, 0);
    failure = ForEachPiece(
        path, count,
        [&](std::size_t k, FileAtOffsets& file, std::vector<char>& buffer) {
            std::size_t rows = 0;
            ForEachLine(read(k, file, buffer), [&](std::string_view line) {
                if (parser.MayBeRow(line)) ++rows;
            });
            rooms[k + 1] = rows;
        },
        step);
    if (failure) std::rethrow_exception(failure);
    for (std::size_t k = 0; k < count; ++k) rooms[k + 1] += rooms[k];

    LinePoint* const room = builder.RoomForPieces(rooms[count]);
    std::vector<std::unique_ptr<LineDataBuilder>> builders(count);
    std::atomic<bool> faulty{false};
    failure = ForEachPiece(
        path, count,
        [&](std::size_t k, FileAtOffsets& file, std::vector<char>& buffer) {
            const std::string_view text = read(k, file, buffer);
            builders[k] = std::make_unique<LineDataBuilder>(builder, room + rooms[k],
                                                            rooms[k + 1] - rooms[k]);
            const std::unique_ptr<LineDataParser> copy = parser.PieceCopy(*builders[k]);
            try {
                ForEachLine(text, [&](std::string_view line) { copy->Line(line); });
            } catch (const Error&) {
                faulty = true;
                throw PieceFault{};
            }
        },
        step);
    if (faulty) return 0;
    if (failure) std::rethrow_exception(failure);
    try {
        for (std::size_t k = 0; k < count; ++k) {
            builder.TakePiece(*builders[k]);
            builders[k].reset();
        }
    } catch (const Error&) {
        return 0;
    }
    builder.EndPieces();
    return count;
}

}  // namespace kraneol
