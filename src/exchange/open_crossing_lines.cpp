#include "open_crossing_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "data/full_file_name.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void FailCapacity() { throw Error("Text exceeds memo capacity"); }

// The pieces in which the characters are checked or converted, a step of the progress each.
constexpr std::size_t kPiece = std::size_t{1} << 22;

// IsValidUtf8 of the whole, checked piece by piece: each piece ends before a byte that continues
// a character, so that no character is split between two pieces.
bool ValidUtf8InSteps(std::string_view bytes, Progress& progress) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        progress.Step(start, bytes.size());
        std::size_t end = std::min(start + kPiece, bytes.size());
        while (end < bytes.size() && end > start + 1 &&
               (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        if (!IsValidUtf8(bytes.substr(start, end - start))) return false;
        start = end;
    }
    return true;
}

// The bytes read as cp1251, a single-byte code page, so converted piece by piece.
std::string Cp1251InSteps(std::string_view bytes, Progress& progress) {
    const CodePage& cp1251 = CodePage::Named("CP1251");
    std::string converted;
    for (std::size_t start = 0; start < bytes.size(); start += kPiece) {
        progress.Step(start, bytes.size());
        converted += cp1251.Decode(bytes.substr(start, kPiece));
        if (converted.size() > kReportCapacity) FailCapacity();
    }
    return converted;
}

}  // namespace

void OpenCrossingLines(const std::filesystem::path& path, ReportLines& report, Progress& progress) {
    const auto cannotOpen = [&path] { return Error("Cannot open file " + FullFileName(path)); };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw cannotOpen();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw cannotOpen();

    // The size is checked before anything is read, so that a huge file costs nothing.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kReportCapacity) FailCapacity();
    const std::size_t expected = ec ? 0 : static_cast<std::size_t>(size);

    // Read in pieces, each a step of the progress: a stop comes within one piece. The three
    // stages (reading, the characters, the lines) each go over the whole text.
    PassProgress reading(progress, 0, 1, 3);
    std::string bytes;
    bytes.reserve(expected);
    std::array<char, 1 << 16> chunk;
    reading.Step(0, expected);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // Whatever the size did not cover (a file of unknown size, or one that grew meanwhile)
        // is held to the capacity too.
        if (bytes.size() + got > kReportCapacity) FailCapacity();
        bytes.append(chunk.data(), got);
        reading.Step(bytes.size(), std::max(expected, bytes.size()));
    }
    if (in.bad()) throw cannotOpen();

    PassProgress characters(progress, 1, 1, 3);
    if (ValidUtf8InSteps(bytes, characters)) {
        // A byte order mark would otherwise become the invisible start of the first map sheet.
        if (std::string_view(bytes).starts_with(kUtf8ByteOrderMark))
            bytes.erase(0, kUtf8ByteOrderMark.size());
    } else {
        bytes = Cp1251InSteps(bytes, characters);
    }
    // The area takes the file's own buffer: a file of B bytes and L lines costs B + 8 L bytes.
    PassProgress lines(progress, 2, 1, 3);
    report.TakeText(std::move(bytes), lines);
}

}  // namespace kraneol
