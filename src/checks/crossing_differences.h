#pragma once

#include <string>

#include "data/crossing_error.h"
#include "data/notifier.h"
#include "data/progress.h"
#include "data/survey_tables.h"
#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {

// The box about a flagged crossing, in Russian (Translated("Message", ...) gives it in the
// current language).
inline constexpr const char* kBeyondToleranceMessage =
    KRANEOL_TEXT("Message", "Разница на пересечении превышает допустимую точность");
// What the grid says of a flagged crossing.
inline constexpr const char* kBeyondToleranceMark = KRANEOL_TEXT("Message", "за пределом допуска");

// "РазностьМПЗ": stores TKGTG, TGTKG, SQUARE and ROOT in every crossing of crossings and flags each
// crossing whose |TKGTG| exceeds 3 × ParseNumber(regionVariation), telling `notifier` once per
// flagged crossing (CrossingMessage, naming it), and `progress` before each record. Raises
// kraneol::Error; the records posted before a failure keep their values. A failure at a crossing (a
// value that does not fit its field, a table write) is raised as CrossingError with that crossing
// left current; a region variation that is not a number fails with ParseNumber's own message.
void CrossingDifferences(SurveyTables& tables, const std::string& regionVariation,
                         Notifier& notifier, Progress& progress = Progress::None());

}  // namespace kraneol
