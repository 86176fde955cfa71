#pragma once

#include <string>

#include "data/notifier.h"
#include "data/progress.h"
#include "data/survey_tables.h"

namespace kraneol {

inline constexpr const char* kBeyondToleranceMessage =
    "Разница на пересечении превышает допустимую точность";
inline constexpr const char* kBeyondToleranceMark = "за пределом допуска";

// "РазностьМПЗ": stores TKGTG, TGTKG, SQUARE and ROOT in every crossing of Table1 and flags each
// crossing whose |TKGTG| exceeds 3 × ParseNumber(regionVariation), telling `notifier` once per
// flagged crossing, and `progress` before each record. Raises kraneol::Error; the records posted
// before a failure keep their values.
void CrossingDifferences(SurveyTables& tables, const std::string& regionVariation,
                         Notifier& notifier, Progress& progress = Progress::None());

}  // namespace kraneol
