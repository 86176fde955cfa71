#include "accuracy_report.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "accuracy_measure.h"
#include "data/record_batches.h"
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

// The readings of a batch of crossings corrected on every core, to be appended in record order:
// a crossing whose correction fails is left to its record's own steps, which raise it.
class CorrectedBatch {
public:
    explicit CorrectedBatch(const CorrectedFields& corrected)
        : formatted_({&corrected.tkg, &corrected.tg}) {}

    std::size_t Prepare(SurveyTables& tables, int row, const CorrectionRun& run) {
        Table& table = tables.crossings;
        const CrossingFields& crossing = tables.crossing;
        const std::size_t count = ReadBatchColumns(table, row,
                                                   {{&crossing.timekg, &timekg_},
                                                    {&crossing.tkg, &tkg_},
                                                    {&crossing.timeg, &timeg_},
                                                    {&crossing.tg, &tg_}});
        formatted_.Format(count, [&](std::size_t k, const FormattedBatch::Record& record) {
            record.Number(0, CorrectedReading(tkg_[k], RoundToInt64(timekg_[k]), run));
            record.Number(1, CorrectedReading(tg_[k], RoundToInt64(timeg_[k]), run));
            return true;
        });
        return count;
    }

    bool Ready(std::size_t k) const { return formatted_.Ready(k); }

    // Appends the corrected readings of crossing `k`.
    void Append(std::size_t k, Table& corrected) const {
        corrected.AppendFormatted(formatted_.Fields(k));
    }

private:
    FormattedBatch formatted_;
    std::vector<double> timekg_, tkg_, timeg_, tg_;
};

}  // namespace

void CorrectAndReportAccuracy(CorrectionRun& run, SurveyTables& tables, ReportLines& report,
                              Progress& progress) {
    const auto total = static_cast<std::size_t>(tables.crossings.RecordCount());
    PassProgress summing(progress, 0, 1, 3);
    DifferenceSums before;
    std::vector<double> first, second, third;  // the fields of a batch
    const CrossingFields& crossing = tables.crossing;
    tables.crossings.First();
    ForEachRecordInBatches(
        tables.crossings, summing, total, true,
        [&](int row) {
            return ReadBatchColumns(
                tables.crossings, row,
                {{&crossing.square, &first}, {&crossing.tkg, &second}, {&crossing.tg, &third}});
        },
        [&](std::size_t k) {
            before.squares =
                StoreDouble(Checked(before.squares + static_cast<long double>(first[k])));
            before.AddDifference(static_cast<long double>(second[k]) - third[k]);
        },
        [&] {
            // Every crossing counts, binned or not; the square is the one stored, not recomputed.
            before.squares = StoreDouble(
                Checked(before.squares + static_cast<long double>(crossing.square.AsNumber())));
            before.AddDifference(static_cast<long double>(crossing.tkg.AsNumber()) -
                                 crossing.tg.AsNumber());
        });
    run.accuracyBefore =
        AddAccuracyLines(before, tables.crossings.RecordCount(), kBefore, report, tables.Format());

    for (int h = 0; h < kHourCount; ++h)
        run.roundedCorrection[h] = static_cast<double>(RoundToInt64(run.smoothedCorrection[h]));

    PassProgress correcting(progress, 1, 1, 3);
    CorrectedBatch batch(tables.corrected);
    const auto correctOne = [&] {
        const std::int64_t controlHour = crossing.timekg.AsInteger();
        tables.correctedCrossings.Append();
        tables.corrected.tkg.SetNumber(CorrectedReading(crossing.tkg.AsNumber(), controlHour, run));
        const std::int64_t crossingHour = crossing.timeg.AsInteger();
        tables.corrected.tg.SetNumber(CorrectedReading(crossing.tg.AsNumber(), crossingHour, run));
        tables.correctedCrossings.Post();
    };
    tables.crossings.First();
    ForEachRecordInBatches(
        tables.crossings, correcting, total, true,
        [&](int row) { return batch.Prepare(tables, row, run); },
        [&](std::size_t k) {
            if (batch.Ready(k))
                batch.Append(k, tables.correctedCrossings);
            else
                correctOne();
        },
        correctOne);

    PassProgress resumming(progress, 2, 1, 3);
    DifferenceSums after;
    Table& corrected = tables.correctedCrossings;
    corrected.First();
    ForEachRecordInBatches(
        corrected, resumming, total, true,
        [&](int row) {
            return ReadBatchColumns(
                corrected, row, {{&tables.corrected.tkg, &first}, {&tables.corrected.tg, &second}});
        },
        [&](std::size_t k) { after.AddCrossing(static_cast<long double>(first[k]) - second[k]); },
        [&] {
            after.AddCrossing(static_cast<long double>(tables.corrected.tkg.AsNumber()) -
                              tables.corrected.tg.AsNumber());
        });
    run.accuracyAfter =
        AddAccuracyLines(after, tables.crossings.RecordCount(), kAfter, report, tables.Format());
}

}  // namespace kraneol
