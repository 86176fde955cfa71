#pragma once

#include <cstddef>
#include <filesystem>

#include "data/progress.h"

namespace kraneol {

class LineDataBuilder;
class LineDataParser;

// How the rest of a large file of line data is cut into pieces read on every core.
struct ReadingInPieces {
    // The bytes of a piece, about: each piece is cut at the first line break after its share.
    std::size_t pieceBytes = std::size_t{1} << 20;
    // A rest of fewer bytes is read line by line: the threads would cost more than they save.
    std::size_t fewestBytes = std::size_t{16} << 20;
    // Pieces even where one thread would read them all (a build without OpenMP): for the checks
    // that a reading in pieces gives what a reading line by line gives.
    bool onOneThread = false;
};

// Reads the lines of `path` from `from` (where a line starts, after at least one row) to its end
// of `fileSize` bytes, each piece through a copy of `parser` (LineDataParser::PieceCopy) into a
// builder of its own on one of the threads, the pieces then taken by `builder` in the order of
// the file; returns how many pieces. `progress` counts bytes of `fileSize`, from `from` on.
// Returns 0 when a piece ends in a fault or does not follow from the one before: `builder` is
// then spoilt, and the file is to be read again line by line, which names the first fault as it
// always did. A stop at `progress` raises CommandCancelled; a file that cannot be read, its
// error.
std::size_t ReadRestInPieces(const std::filesystem::path& path, std::size_t from,
                             std::size_t fileSize, const LineDataParser& parser,
                             LineDataBuilder& builder, const ReadingInPieces& pieces,
                             Progress& progress);

}  // namespace kraneol
