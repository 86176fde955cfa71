#include "save_report.h"

#include <string>
#include <system_error>

#include "data/full_file_name.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

}  // namespace

void SaveReport(const ReportLines& report, const std::filesystem::path& path,
                const std::vector<KeptFile>& kept, Progress& progress) {
    CheckOutputTarget(path, kept);
    // A link is followed, so that the file it names is replaced and the link stays. The new file
    // is this save's own: two saves to one new name each write their own file, and the rename
    // alone decides which report the name holds.
    FileReplacement replacement(path, FileReplacement::NewFile::Private);
    OsFile* file = &CreateBesideUserFile(replacement, path);

    // The lines go straight from the area to the file through one buffer: the text is never
    // assembled as a whole, which for a long report would double its memory.
    try {
        std::string buffer;
        buffer.reserve(kWriteBuffer);
        std::uint64_t offset = 0;
        const auto writeOut = [&] {
            file->WriteAt(offset, buffer.data(), buffer.size());
            offset += buffer.size();
            buffer.clear();
        };
        const std::size_t count = report.Count();
        for (std::size_t i = 0; i < count; ++i) {
            progress.Step(i, count);
            const std::string_view line = report.Line(i);
            if (buffer.size() + line.size() + 2 > kWriteBuffer) writeOut();
            if (line.size() + 2 > kWriteBuffer) {
                file->WriteAt(offset, line.data(), line.size());
                offset += line.size();
            } else {
                buffer += line;
            }
            if (i + 1 < count || report.EndsWithBreak()) buffer += "\r\n";
        }
        writeOut();
        replacement.Commit();
    } catch (const CommandCancelled&) {
        // A stop leaves the file that was there as it was, as a failure does.
        throw;
    } catch (const DiskFullError&) {
        throw Error(StreamWriteErrorText(path, true));
    } catch (const Error&) {
        // The file that was there stays as it was; the new one is removed with `replacement`.
        throw Error(StreamWriteErrorText(path, false));
    }
}

}  // namespace kraneol
