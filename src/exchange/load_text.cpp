#include "load_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "dbf/dbf.h"
#include "full_file_name.h"

namespace kraneol {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void FailCapacity() { throw Error("Text exceeds memo capacity"); }

}  // namespace

void LoadCrossingLines(const std::filesystem::path& path, ReportLines& report,
                       Progress& progress) {
    const auto cannotOpen = [&path] { return Error("Cannot open file " + FullFileName(path)); };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw cannotOpen();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw cannotOpen();

    // The size is checked before anything is read, so that a huge file costs nothing.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kReportCapacity) FailCapacity();
    const std::size_t expected = ec ? 0 : static_cast<std::size_t>(size);

    // Read in pieces, each a step of the progress: a stop comes within one piece.
    std::string bytes;
    bytes.reserve(expected);
    std::array<char, 1 << 16> chunk;
    progress.Step(0, expected);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // Whatever the size did not cover (a file of unknown size, or one that grew meanwhile)
        // is held to the capacity too.
        if (bytes.size() + got > kReportCapacity) FailCapacity();
        bytes.append(chunk.data(), got);
        progress.Step(bytes.size(), std::max(expected, bytes.size()));
    }
    if (in.bad()) throw cannotOpen();

    if (IsValidUtf8(bytes)) {
        // A byte order mark would otherwise become the invisible start of the first map sheet.
        if (std::string_view(bytes).starts_with(kUtf8ByteOrderMark))
            bytes.erase(0, kUtf8ByteOrderMark.size());
    } else {
        std::string converted = CodePage::Named("CP1251").Decode(bytes);
        if (converted.size() > kReportCapacity) FailCapacity();
        bytes = std::move(converted);
    }
    // The area takes the file's own buffer: a file of B bytes and L lines costs B + 8 L bytes.
    report.TakeText(std::move(bytes));
}

}  // namespace kraneol
