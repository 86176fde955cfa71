#include "open_crossing_lines.h"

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

}  // namespace

void OpenCrossingLines(const std::filesystem::path& path, ReportLines& report) {
    const auto cannotOpen = [&path] { return Error("Cannot open file " + FullFileName(path)); };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw cannotOpen();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw cannotOpen();

    // The size is checked before anything is read, so that a huge file costs nothing.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kReportCapacity) FailCapacity();

    std::string bytes;
    if (!ec) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // Whatever the size did not cover (a file of unknown size, or one that grew meanwhile).
    std::array<char, 1 << 16> chunk;
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (bytes.size() + got > kReportCapacity) FailCapacity();
        bytes.append(chunk.data(), got);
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
