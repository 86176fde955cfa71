#pragma once

#include <filesystem>
#include <vector>

#include "data/output_target.h"
#include "data/progress.h"
#include "data/report_lines.h"

namespace kraneol {

// "Save...": writes the report area's text to `path` in one piece: UTF-8, lines joined with CR LF
// as the area holds them, no byte order mark. The text goes to a new file beside `path`, which
// replaces the old one by a rename once it is complete, so a failed or stopped save leaves the
// file that was there untouched. Fails with "Cannot create file <path>" when the file cannot be
// created or replaced: a folder without write access, a read-only file, a file that a program
// holds open (this one's tables included); with "Stream write error" when writing fails, and
// "Stream write error: <full name>: the disk is full" when the disk is full. The new file is this
// save's own (two saves to one name at once never mix): the name holds one whole report, that of
// the save that renamed last. A `path` that is one of `kept` is refused first, as
// CheckOutputTarget says. Tells `progress` before each line.
void SaveReport(const ReportLines& report, const std::filesystem::path& path,
                const std::vector<KeptFile>& kept, Progress& progress = Progress::None());

}  // namespace kraneol
