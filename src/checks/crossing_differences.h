#pragma once

#include <string>

#include "data/crossing_error.h"
#include "data/notifier.h"
#include "data/progress.h"
#include "data/survey_tables.h"
#include "dbf/dbf.h"

namespace kraneol {

inline constexpr const char* kBeyondToleranceMessage =
    "Разница на пересечении превышает допустимую точность";
inline constexpr const char* kBeyondToleranceMark = "за пределом допуска";

// "РазностьМПЗ": stores TKGTG, TGTKG, SQUARE and ROOT in every crossing of crossings and flags each
// crossing whose |TKGTG| exceeds 3 × ParseNumber(regionVariation), telling `notifier` once per
// flagged crossing, and `progress` before each record. Raises kraneol::Error; the records posted
// before a failure keep their values. A failure at a crossing (a value that does not fit its
// field, a table write) is raised as CrossingError with that crossing left current; a region
// variation that is not a number fails with ParseNumber's own message.
void CrossingDifferences(SurveyTables& tables, const std::string& regionVariation,
                         Notifier& notifier, Progress& progress = Progress::None());

}  // namespace kraneol
