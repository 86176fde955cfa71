#pragma once

#include <array>
#include <string>

#include "control_line_statistics.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"

namespace kraneol {

inline constexpr const char* kStatisticsTitle = "Статистика пересечений по контрольным галсам";
inline constexpr const char* kStatisticsNote =
    "Разность: отсчет КГ минус отсчет Г, нТл; СКО по выборке (делитель N-1); "
    "RMS - корень из среднего квадрата разностей";
inline constexpr const char* kBeforeCorrection = "до исправления";
inline constexpr const char* kAfterCorrection = "после исправления";
inline constexpr const char* kAllCrossings = "Все";
inline constexpr const char* kNothingCorrected =
    "Нет исправленных значений: сначала выполните Расчет";

inline constexpr std::size_t kStatisticsColumns = 8;

// The column headings: КГ, N, then среднее, СКО, RMS before and again after correction.
const std::array<std::string, kStatisticsColumns>& StatisticsHeadings();

// The texts of one row under those headings: the control line as GeneralText (kAllCrossings for
// the row of all crossings), the count, and each figure as FixedText with precision 10 and 1
// decimal; "-" for a standard deviation of fewer than two differences.
std::array<std::string, kStatisticsColumns> StatisticsRowTexts(const ControlLineStatistics& row,
                                                               NumberFormat format);

// kraneol-batch "stats": replaces `report` with the statistics of the crossing differences by
// control line, before and after the last correction, and the row of all crossings; the columns
// are padded with blanks to line up. With Cross_1.dbf empty the report is the one line
// kNothingCorrected. Raises kraneol::Error as ReadCrossingDifferences does; `report` is then
// left as it was.
void ControlLineStatisticsReport(SurveyTables& tables, ReportLines& report);

}  // namespace kraneol
