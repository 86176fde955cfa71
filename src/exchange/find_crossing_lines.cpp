#include "find_crossing_lines.h"

#include <algorithm>
#include <utility>

#include "crossing_line_text.h"
#include "dbf/dbf.h"
#include "open_crossing_lines.h"

namespace kraneol {

void FindCrossingLines(const std::filesystem::path& file, const CrossingLinesOptions& options,
                       ReportLines& report, Notifier& notifier,
                       std::shared_ptr<const LineSurvey>* kept, Progress& progress) {
    const std::string sheet = options.sheet ? *options.sheet : DefaultMapSheet(file);
    if (sheet.find(' ') != std::string::npos)
        throw Error("A map sheet holds no blank: '" + sheet + "'");
    PassProgress reading(progress, 0, 1, 3);
    LineData data = ReadLineData(file, options.lineData, reading);
    const std::string name = PathText(file.filename());
    const auto hasLine = [&](bool control) {
        return std::any_of(data.lines.begin(), data.lines.end(),
                           [control](const SurveyLine& line) { return line.control == control; });
    };
    if (!hasLine(true)) throw Error(name + ": no control line (no \"Tie\" block, none listed)");
    if (!hasLine(false)) throw Error(name + ": no survey line, only control lines");

    PassProgress searching(progress, 1, 1, 3);
    CrossingSearch search = FindCrossings(
        data, options.crossing,
        [&searching](std::size_t done, std::size_t total) { searching.Step(done, total); });
    PassProgress writing(progress, 2, 1, 3);
    std::string text;
    for (std::size_t i = 0; i < search.crossings.size(); ++i) {
        writing.Step(i, search.crossings.size());
        const Crossing& crossing = search.crossings[i];
        text += CrossingLineText(sheet, crossing, options.numberFormat);
        text += "\r\n";
        if (text.size() > kReportCapacity) throw Error("Text exceeds memo capacity");
    }
    report.SetText(text);
    if (kept != nullptr) {
        *kept = std::make_shared<const LineSurvey>(LineSurvey{file, options.lineData,
                                                              options.crossing, std::move(data),
                                                              std::move(search.crossings)});
    }
    if (search.collinearOverlaps > 0) {
        notifier.Message(name + ": " + std::to_string(search.collinearOverlaps) +
                         " collinear overlaps of a control line and a survey line give no "
                         "crossing");
    }
}

}  // namespace kraneol
