/*
 * Lays the crossing statistics out as a text table in the report area. ControlLineStatisticsReport
 * reads the differences, then adds a title, a note, a line of group captions, the headings, a row
 * for each control line and a closing row for all crossings. Headings and rows pass through the
 * same Columns and kWidths, which keeps them aligned.
 */
#include "control_line_statistics_report.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "data/report_columns.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

// Widths in characters of the columns: control line, count, and the six figures.
constexpr std::array<std::size_t, kStatisticsColumns> kWidths = {8, 7, 10, 10, 10, 10, 10, 10};

// `text` centred in `width` characters.
void AppendCentred(std::string& line, std::string_view text, std::size_t width) {
    // Counted in characters, since a Cyrillic letter takes two bytes in UTF-8. An odd blank goes
    // to the left: 17 characters in 30 get 7 before and 6 after. A text wider than the space is
    // added whole, without blanks.
    const std::size_t length = CharacterCount(text);
    const std::size_t free = length < width ? width - length : 0;
    line.append(free - free / 2, ' ');
    line += text;
    line.append(free / 2, ' ');
}

template <typename Texts>
std::string Columns(const Texts& texts) {
    std::string line;
    for (std::size_t i = 0; i < kStatisticsColumns; ++i) AppendRight(line, texts[i], kWidths[i]);
    return line;
}

std::string Figure(double value, NumberFormat format) { return FixedText(value, 10, 1, format); }

}  // namespace

std::array<std::string, kStatisticsColumns> StatisticsHeadings() {
    const std::string mean = Translated("Report", "среднее");
    const std::string deviation = Translated("Report", "СКО");
    // The order must match StatisticsRowTexts and kWidths, which are joined to it by index only.
    return {Translated("Report", "КГ"), "N", mean, deviation, "RMS", mean, deviation, "RMS"};
}

std::array<std::string, kStatisticsColumns> StatisticsRowTexts(const ControlLineStatistics& row,
                                                               NumberFormat format) {
    const auto deviation = [format](const DifferenceStatistics& s) {
        return s.standardDeviation ? Figure(*s.standardDeviation, format) : std::string("-");
    };
    // One count serves both halves, as each crossing adds a difference to the set before and to
    // the set after.
    return {row.controlLine ? GeneralText(*row.controlLine, format)
                            : std::string(Translated("Report", kAllCrossings)),
            std::to_string(row.before.count),
            Figure(row.before.mean, format),
            deviation(row.before),
            Figure(row.before.rms, format),
            Figure(row.after.mean, format),
            deviation(row.after),
            Figure(row.after.rms, format)};
}

void ControlLineStatisticsReport(SurveyTables& tables, ReportLines& report) {
    // Read before the report is cleared, because this call may throw.
    const std::vector<CrossingDifference> crossings = ReadCrossingDifferences(tables);
    report.Clear();
    if (crossings.empty()) {
        report.Add(Translated("Report", kNothingCorrected));
        return;
    }
    report.Add(Translated("Report", kStatisticsTitle));
    report.Add(Translated("Report", kStatisticsNote));
    report.Add("");
    // Blank over the first two columns (8 + 7 = 15 characters); each caption is then centred over
    // its three figures, 30 characters wide.
    std::string groups(kWidths[0] + kWidths[1], ' ');
    AppendCentred(groups, Translated("Report", kBeforeCorrection),
                  kWidths[2] + kWidths[3] + kWidths[4]);
    AppendCentred(groups, Translated("Report", kAfterCorrection),
                  kWidths[5] + kWidths[6] + kWidths[7]);
    // Drops the blanks that centring left at the end of the line.
    groups.erase(groups.find_last_not_of(' ') + 1);
    report.Add(groups);
    report.Add(Columns(StatisticsHeadings()));
    for (const ControlLineStatistics& row : StatisticsByControlLine(crossings))
        report.Add(Columns(StatisticsRowTexts(row, tables.Format())));
    report.Add(Columns(StatisticsRowTexts(OverallStatistics(crossings), tables.Format())));
}

}  // namespace kraneol
