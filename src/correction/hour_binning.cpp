#include "hour_binning.h"

#include <cmath>

#include "correction_run.h"
#include "dbf/dbf.h"

namespace kraneol {

void BinHours(SurveyTables& tables, HourLists& hours, const std::string& regionVariation,
              Progress& progress) {
    for (int h = 0; h < kHourCount; ++h) hours.Clear(h);
    tables.Table2.EmptyAndReopen();
    tables.Table3.EmptyAndReopen();

    // First on the crossings table also stores a record left pending by an earlier command.
    tables.Table1.First();
    tables.Table2.First();
    const auto total = static_cast<std::size_t>(tables.Table1.RecordCount());
    for (std::size_t done = 0; !tables.Table1.Eof(); ++done) {
        progress.Step(done, total);
        const long double magnitude =
            std::fabs(static_cast<long double>(tables.Table1TKGTG.AsNumber()));
        // Parsed anew for every crossing, so a bad entry fails at the first one and an empty
        // table never reads it; kept at 80 bits.
        const long double tolerance = Checked(3.0L * ParseNumber(regionVariation));
        if (magnitude < tolerance) {
            const double controlHour = tables.Table1TIMEKG.AsNumber();
            const double crossingHour = tables.Table1TIMEG.AsNumber();
            for (int h = 0; h < kHourCount; ++h) {
                if (controlHour == h) hours.Add(h, tables.Table1TKGTG.AsText());
                if (crossingHour == h) hours.Add(h, tables.Table1TGTKG.AsText());
            }
        }
        tables.Table1.Next();
    }
}

}  // namespace kraneol
