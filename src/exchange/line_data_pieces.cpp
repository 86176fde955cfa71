#include "line_data_pieces.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "crossover/worker_threads.h"
#include "dbf/dbf.h"
#include "file_pieces.h"
#include "line_data_builder.h"
#include "line_data_parser.h"

namespace kraneol {
namespace {

// The fault of a piece: its rows are read again line by line.
struct PieceFault {};

}  // namespace

std::size_t ReadRestInPieces(const std::filesystem::path& path, std::size_t from,
                             std::size_t fileSize, const LineDataParser& parser,
                             LineDataBuilder& builder, const ReadingInPieces& pieces,
                             Progress& progress) {
    const std::size_t count =
        std::max<std::size_t>(1, (fileSize - from) / std::max<std::size_t>(1, pieces.pieceBytes));
    const std::vector<std::uint64_t> starts = PieceStarts(path, from, fileSize, count);
    std::atomic<std::size_t> done{0};  // bytes counted and read, twice the bytes of the rest
    const auto step = [&] { progress.Step(from + done / 2, fileSize); };
    const auto read = [&](std::size_t k, FileAtOffsets& file, std::vector<char>& buffer) {
        const auto size = static_cast<std::size_t>(starts[k + 1] - starts[k]);
        done += size;
        return file.ReadWhole(starts[k], size, buffer);
    };
    // The room of each piece's points: its lines that may be rows.
    std::vector<std::size_t> rooms(count + 1, 0);
    std::exception_ptr failure = ForEachPiece(
        path, count,
        [&](std::size_t k, FileAtOffsets& file, std::vector<char>& buffer) {
            std::size_t rows = 0;
            ForEachLine(read(k, file, buffer), [&](std::string_view line, std::string_view) {
                if (parser.MayBeRow(line)) ++rows;
            });
            rooms[k + 1] = rows;
        },
        step);
    if (failure) std::rethrow_exception(failure);
    // A stop is seen after each pass, whichever pieces the calling thread took.
    step();
    for (std::size_t k = 0; k < count; ++k) rooms[k + 1] += rooms[k];

    LinePoint* const room = builder.RoomForPieces(rooms[count]);
    // The calling thread takes the pieces parsed, in order, between the pieces it parses itself:
    // what the pieces found (their lines above all) is held for about a piece a thread.
    std::vector<std::unique_ptr<LineDataBuilder>> builders(count);
    std::atomic<bool> faulty{false};
    const auto fault = [&] {
        faulty = true;
        throw PieceFault{};
    };
    failure = ForEachPieceTakenInOrder(
        path, count,
        [&](std::size_t k, FileAtOffsets& file, std::vector<char>& buffer) {
            const std::string_view text = read(k, file, buffer);
            builders[k] = std::make_unique<LineDataBuilder>(builder, room + rooms[k],
                                                            rooms[k + 1] - rooms[k]);
            const std::unique_ptr<LineDataParser> copy = parser.PieceCopy(*builders[k]);
            try {
                ForEachLine(text,
                            [&](std::string_view line, std::string_view) { copy->Line(line); });
            } catch (const Error&) {
                fault();
            }
        },
        [&](std::size_t k) {
            try {
                builder.TakePiece(*builders[k]);
            } catch (const Error&) {
                fault();
            }
            builders[k].reset();
        },
        step);
    if (faulty) return 0;
    if (failure) std::rethrow_exception(failure);
    step();
    builder.EndPieces();
    return count;
}

}  // namespace kraneol
