#include "crossing_differences.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "data/record_batches.h"
#include "data/table_line_names.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "tolerance.h"

namespace kraneol {
namespace {

// The entry's failure, kept apart from the failures of a crossing.
class EntryError : public Error {
public:
    using Error::Error;
};

// The entry, read before the first record (`tolerance`, nothing when it is not a number) as the
// user may not have typed a number: an empty table never reads it, and a bad entry fails at the
// first record's steps, after that record's differences are set.
long double Tolerance(const std::optional<long double>& tolerance,
                      const std::string& regionVariation, NumberFormat format) {
    if (tolerance) return *tolerance;
    try {
        return CrossingTolerance(regionVariation, format);
    } catch (const Error& e) {
        throw EntryError(std::string(e.what()));
    }
}

// The current crossing as the tolerance message names it, with the difference as stored.
std::string CrossingNamed(SurveyTables& tables, const LineNames& names) {
    const CrossingFields& crossing = tables.crossing;
    return FilledText(
        Translated("Message", "планшет %1, контрольный галс %2, галс %3, разность %4"),
        {crossing.planshet.AsText(), LineFieldText(crossing.kg, names),
         LineFieldText(crossing.gals, names), crossing.tkgtg.AsText()});
}

// The differences of a batch of crossings worked out on every core from their readings, to be
// stored in record order: TKGTG, TGTKG, SQUARE and ROOT, each formed in extended precision from
// the fields as they stand after the previous step and rounded to 64 bits where stored. A
// crossing is ready when its values are all that change in its record: one beyond the
// tolerance, or whose values fail, is left to the record's own steps, so that its message and
// its failure come as they always did.
class DifferenceBatch {
public:
    explicit DifferenceBatch(const CrossingFields& crossing)
        : formatted_({&crossing.tkgtg, &crossing.tgtkg, &crossing.square, &crossing.root}) {}

    // Reads and works out the crossings from the record at `row` on: how many are worked out
    // (fewer than a batch at the end, or before a reading that is not a number).
    std::size_t Prepare(Table& table, const CrossingFields& crossing, int row,
                        long double tolerance) {
        const std::size_t count =
            ReadBatchColumns(table, row, {{&crossing.tkg, &tkg_}, {&crossing.tg, &tg_}});
        formatted_.Format(count, [&](std::size_t k, const FormattedBatch::Record& record) {
            const double difference =
                record.Number(0, StoreDouble(static_cast<long double>(tkg_[k]) - tg_[k]));
            const long double reverse =
                record.Number(1, StoreDouble(static_cast<long double>(tg_[k]) - tkg_[k]));
            if (std::fabs(static_cast<long double>(difference)) > tolerance) return false;
            const double square = record.Number(2, StoreDouble(Checked(reverse * reverse)));
            record.Number(3, StoreDouble(CheckedSqrt(square)));
            return true;
        });
        return count;
    }

    bool Ready(std::size_t k) const { return formatted_.Ready(k); }

    // Stores the values of crossing `k` in the current record.
    void Store(std::size_t k, Table& table) const { table.StoreFormatted(formatted_.Fields(k)); }

private:
    FormattedBatch formatted_;
    std::vector<double> tkg_, tg_;
};

}  // namespace

void CrossingDifferences(SurveyTables& tables, const std::string& regionVariation,
                         Notifier& notifier, Progress& progress) {
    Table& table = tables.crossings;
    CrossingFields& crossing = tables.crossing;
    // TKG and TG are read twice and each value set is read back once.
    const HeldNumbers held(table);
    std::optional<LineNames> names;        // read at the first crossing beyond the tolerance
    std::optional<long double> tolerance;  // see Tolerance

    // A failure at the current crossing names it; a table that closed meanwhile has none.
    const auto atCrossing = [&](const auto& step) {
        try {
            step();
        } catch (const EntryError& e) {
            throw Error(e.what());
        } catch (const Error& e) {
            if (!table.Active()) throw;
            throw CrossingError(e.what(), table.RecNo() + 1, crossing.kg.AsText(),
                                crossing.gals.AsText());
        }
    };
    // A crossing the batch did not work out, through the record's own steps.
    const auto differencesOfOne = [&] {
        table.Edit();
        crossing.tkgtg.SetNumber(StoreDouble(static_cast<long double>(crossing.tkg.AsNumber()) -
                                             crossing.tg.AsNumber()));
        crossing.tgtkg.SetNumber(StoreDouble(static_cast<long double>(crossing.tg.AsNumber()) -
                                             crossing.tkg.AsNumber()));

        const long double difference =
            std::fabs(static_cast<long double>(crossing.tkgtg.AsNumber()));
        if (difference > Tolerance(tolerance, regionVariation, tables.Format())) {
            crossing.different.SetText(kBeyondToleranceMark);
            if (!names) names = CrossingsTableLineNames(tables);
            notifier.CrossingMessage(Translated("Message", kBeyondToleranceMessage),
                                     CrossingNamed(tables, *names));
        }

        const long double reverse = crossing.tgtkg.AsNumber();
        crossing.square.SetNumber(StoreDouble(Checked(reverse * reverse)));
        crossing.root.SetNumber(StoreDouble(CheckedSqrt(crossing.square.AsNumber())));

        table.Post();
    };

    table.First();
    const auto total = static_cast<std::size_t>(table.RecordCount());
    // The batches need the entry; one that is not a number fails at the first record's steps.
    if (total > 0) tolerance = CrossingToleranceIfANumber(regionVariation, tables.Format());
    DifferenceBatch batch(crossing);
    ForEachRecordInBatches(
        table, progress, total, tolerance.has_value(),
        [&](int row) { return batch.Prepare(table, crossing, row, *tolerance); },
        [&](std::size_t k) {
            if (batch.Ready(k))
                atCrossing([&] { batch.Store(k, table); });
            else
                atCrossing(differencesOfOne);
        },
        [&] { atCrossing(differencesOfOne); });
}

}  // namespace kraneol
