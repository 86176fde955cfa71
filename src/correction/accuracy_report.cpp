#include "accuracy_report.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "accuracy_measure.h"
#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

// The leads of the accuracy line and of the systematic-discrepancy line, before and after
// correction.
struct AccuracyLeads {
    const char* accuracy;
    const char* systematic;
};
constexpr AccuracyLeads kBefore = {
    KRANEOL_TEXT("Report", "Точность измерений на галсе до исправления "),
    KRANEOL_TEXT("Report", "Наличие систематических расхождений до исправления ")};
constexpr AccuracyLeads kAfter = {
    KRANEOL_TEXT("Report", "Точность измерений на галсе после исправления "),
    KRANEOL_TEXT("Report", "Наличие систематических расхождений после исправления ")};

// The accuracy line and the systematic-discrepancy line for one set of readings. The two sides
// of " <= " are shown, never compared. All three quotients are formed before the first line is
// added, so a failing root adds nothing. Returns the accuracy.
double AddAccuracyLines(const DifferenceSums& sums, std::int32_t crossings,
                        const AccuracyLeads& leads, ReportLines& report, NumberFormat format) {
    const AccuracyMeasure measure = MeasureAccuracy(sums, crossings);
    report.Add(Translated("Report", leads.accuracy) + FixedText(measure.accuracy, 5, 1, format));
    report.Add(Translated("Report", leads.systematic) +
               FixedText(measure.meanDifference, 5, 1, format) +
               " <= " + FixedText(measure.quarterMeanMagnitude, 5, 1, format));
    return measure.accuracy;
}

// The reading less the correction of its hour; a reading at an hour outside the table of
// corrections has none and keeps its value.
double CorrectedReading(double reading, std::int64_t hour, const CorrectionRun& run) {
    if (hour < 0 || hour >= kHourCount) return reading;
    return StoreDouble(Checked(static_cast<long double>(reading) - run.roundedCorrection[hour]));
}

}  // namespace

void CorrectAndReportAccuracy(CorrectionRun& run, SurveyTables& tables, ReportLines& report,
                              Progress& progress) {
    const auto total = static_cast<std::size_t>(tables.crossings.RecordCount());
    std::size_t done = 0;
    PassProgress summing(progress, 0, 1, 3);
    DifferenceSums before;
    for (tables.crossings.First(); !tables.crossings.Eof(); tables.crossings.Next()) {
        summing.Step(done++, total);
        // Every crossing counts, binned or not; the square is the one stored, not recomputed.
        before.squares = StoreDouble(
            Checked(before.squares + static_cast<long double>(tables.crossing.square.AsNumber())));
        before.AddDifference(static_cast<long double>(tables.crossing.tkg.AsNumber()) -
                             tables.crossing.tg.AsNumber());
    }
    run.accuracyBefore =
        AddAccuracyLines(before, tables.crossings.RecordCount(), kBefore, report, tables.Format());

    for (int h = 0; h < kHourCount; ++h)
        run.roundedCorrection[h] = static_cast<double>(RoundToInt64(run.smoothedCorrection[h]));

    PassProgress correcting(progress, 1, 1, 3);
    done = 0;
    for (tables.crossings.First(); !tables.crossings.Eof(); tables.crossings.Next()) {
        correcting.Step(done++, total);
        const std::int64_t controlHour = tables.crossing.timekg.AsInteger();
        tables.correctedCrossings.Append();
        tables.corrected.tkg.SetNumber(
            CorrectedReading(tables.crossing.tkg.AsNumber(), controlHour, run));
        const std::int64_t crossingHour = tables.crossing.timeg.AsInteger();
        tables.corrected.tg.SetNumber(
            CorrectedReading(tables.crossing.tg.AsNumber(), crossingHour, run));
        tables.correctedCrossings.Post();
    }

    PassProgress resumming(progress, 2, 1, 3);
    done = 0;
    DifferenceSums after;
    for (tables.correctedCrossings.First(); !tables.correctedCrossings.Eof();
         tables.correctedCrossings.Next()) {
        resumming.Step(done++, total);
        const long double difference = static_cast<long double>(tables.corrected.tkg.AsNumber()) -
                                       tables.corrected.tg.AsNumber();
        after.AddCrossing(difference);
    }
    run.accuracyAfter =
        AddAccuracyLines(after, tables.crossings.RecordCount(), kAfter, report, tables.Format());
}

}  // namespace kraneol
