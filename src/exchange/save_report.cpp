#include "save_report.h"

#include <fstream>
#include <memory>
#include <system_error>

#include "data/failure.h"
#include "full_file_name.h"

namespace kraneol {
namespace {

constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

}  // namespace

void SaveReport(const ReportLines& report, const std::filesystem::path& path, Progress& progress) {
    // The lines go straight from the area to the file through one large buffer: the text is
    // never assembled as a whole, which for a long report would double its memory.
    const auto buffer = std::make_unique<char[]>(kWriteBuffer);
    std::ofstream out;
    out.rdbuf()->pubsetbuf(buffer.get(), static_cast<std::streamsize>(kWriteBuffer));
    out.open(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) throw Error("Cannot create file " + FullFileName(path));

    const std::size_t count = report.Count();
    for (std::size_t i = 0; i < count && out; ++i) {
        progress.Step(i, count);
        const std::string& line = report.Get(i);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        if (i + 1 < count || report.EndsWithBreak()) out.write("\r\n", 2);
    }
    out.close();
    if (out.fail()) throw Error("Stream write error");
}

}  // namespace kraneol
