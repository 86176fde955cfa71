#pragma once

#include "correction_run.h"

namespace kraneol {

// Third stage of "Расчет": smoothedCorrection[h] is the count-weighted mean of hourMean over hour
// h and its neighbours (h + 23) mod 24 and (h + 1) mod 24, from hourCount and hourMean of `run`;
// 0 (no division) when the three hours hold no item. Cannot fail.
void SmoothCorrections(CorrectionRun& run);

}  // namespace kraneol
