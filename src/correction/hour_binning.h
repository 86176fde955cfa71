#pragma once

#include <string>

#include "data/hour_lists.h"
#include "data/progress.h"
#include "data/survey_tables.h"

namespace kraneol {

// First stage of "Расчет": clears the 24 hour lists, empties time.DBF and Cross_1.dbf (close,
// empty, open), then sorts the differences of every crossing within the tolerance into the list
// of the hour of each reading: TKGTG as text into the list of TIMEKG, TGTKG as text into the list
// of TIMEG, only for hours that are exactly whole numbers 0..23. The tolerance is three times the
// region variation text, read at the first crossing. Leaves crossings past its last record.
// Tells `progress` before each crossing.
void BinHours(SurveyTables& tables, HourLists& hours, const std::string& regionVariation,
              Progress& progress = Progress::None());

}  // namespace kraneol
