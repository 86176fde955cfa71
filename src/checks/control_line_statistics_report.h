#pragma once

#include <array>
#include <string>

#include "control_line_statistics.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"
#include "data/text_language.h"

namespace kraneol {

// The texts of the statistics, in Russian; Translated("Report", ...) gives them in the
// current language.
inline constexpr const char* kStatisticsTitle =
    KRANEOL_TEXT("Report", "Статистика пересечений по контрольным галсам");
inline constexpr const char* kStatisticsNote =
    KRANEOL_TEXT("Report",
                 "Разность: отсчет КГ минус отсчет Г, нТл; СКО по выборке (делитель N-1); "
                 "RMS - корень из среднего квадрата разностей");
inline constexpr const char* kBeforeCorrection = KRANEOL_TEXT("Report", "до исправления");
inline constexpr const char* kAfterCorrection = KRANEOL_TEXT("Report", "после исправления");
inline constexpr const char* kAllCrossings = KRANEOL_TEXT("Report", "Все");
inline constexpr const char* kNothingCorrected =
    KRANEOL_TEXT("Report", "Нет исправленных значений: сначала выполните Расчет");

inline constexpr std::size_t kStatisticsColumns = 8;

// The column headings in the current language: КГ, N, then среднее, СКО, RMS before and again
// after correction.
std::array<std::string, kStatisticsColumns> StatisticsHeadings();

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
