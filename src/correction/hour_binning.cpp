#include "hour_binning.h"

#include <cmath>
#include <optional>

#include "checks/tolerance.h"
#include "correction_run.h"

namespace kraneol {

void BinHours(SurveyTables& tables, HourLists& hours, const std::string& regionVariation,
              Progress& progress) {
    for (int h = 0; h < kHourCount; ++h) hours.Clear(h);
    tables.hourTable.EmptyAndReopen();
    tables.correctedCrossings.EmptyAndReopen();

    // First on the crossings table also stores a record left pending by an earlier command.
    tables.crossings.First();
    tables.hourTable.First();
    const auto total = static_cast<std::size_t>(tables.crossings.RecordCount());
    std::optional<long double> tolerance;
    for (std::size_t done = 0; !tables.crossings.Eof(); ++done) {
        progress.Step(done, total);
        const long double magnitude =
            std::fabs(static_cast<long double>(tables.crossing.tkgtg.AsNumber()));
        // Read at the first crossing, so a bad entry fails there and an empty table never reads
        // it; kept at 80 bits.
        if (!tolerance) tolerance = CrossingTolerance(regionVariation, tables.Format());
        if (magnitude < *tolerance) {
            const double controlHour = tables.crossing.timekg.AsNumber();
            const double crossingHour = tables.crossing.timeg.AsNumber();
            for (int h = 0; h < kHourCount; ++h) {
                if (controlHour == h) hours.Add(h, tables.crossing.tkgtg.AsText());
                if (crossingHour == h) hours.Add(h, tables.crossing.tgtkg.AsText());
            }
        }
        tables.crossings.Next();
    }
}

}  // namespace kraneol
