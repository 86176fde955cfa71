#pragma once

#include "correction_run.h"
#include "data/hour_lists.h"
#include "dbf/dbf.h"

namespace kraneol {

// Second stage of "Расчет": from the item texts of the 24 hour lists (read with ParseNumber),
// the count, mean and group variance of every hour, the total count and the within-group,
// between-group and whole-series variances, stored into `run`. Raises ParseNumber's failure on
// an item that is not a number (the hours before it keep their values), and "Invalid floating
// point operation" when every list is empty (0 / 0).
void ComputeHourlyStatistics(const HourLists& hours, CorrectionRun& run, NumberFormat format);

}  // namespace kraneol
