#include "save_report.h"

#include <string>

#include "data/full_file_name.h"
#include "replaced_text_file.h"

namespace kraneol {

void SaveReport(const ReportLines& report, const std::filesystem::path& path,
                const std::vector<KeptFile>& kept, Progress& progress) {
    CheckOutputTarget(path, kept);
    // A link is followed, so that the file it names is replaced and the link stays. The new file
    // is this save's own: two saves to one new name each write their own file, and the rename
    // alone decides which report the name holds.
    ReplacedTextFile file(path, StreamWriteErrorText);

    // The lines go straight from the area to the file through one buffer: the text is never
    // assembled as a whole, which for a long report would double its memory. A stop leaves the
    // file that was there as it was, as a failure does: the new one is removed with `file`.
    const std::size_t count = report.Count();
    for (std::size_t i = 0; i < count; ++i) {
        progress.Step(i, count);
        file.Append(report.Line(i));
        if (i + 1 < count || report.EndsWithBreak()) file.Append("\r\n");
    }
    file.Commit();
}

}  // namespace kraneol
