#include "crossing_differences.h"

#include <cmath>
#include <optional>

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

// The entry is read at the first record, as the user may not have typed a number: an empty table
// never reads it, and a bad entry fails there, after that record's differences are set. It
// cannot change during the command, so it is read once.
long double Tolerance(std::optional<long double>& tolerance, const std::string& regionVariation,
                      NumberFormat format) {
    if (tolerance) return *tolerance;
    try {
        tolerance = CrossingTolerance(regionVariation, format);
    } catch (const Error& e) {
        throw EntryError(std::string(e.what()));
    }
    return *tolerance;
}

// The current crossing as the tolerance message names it, with the difference as stored.
std::string CrossingNamed(SurveyTables& tables, const LineNames& names) {
    const CrossingFields& crossing = tables.crossing;
    return FilledText(
        Translated("Message", "планшет %1, контрольный галс %2, галс %3, разность %4"),
        {crossing.planshet.AsText(), LineFieldText(crossing.kg, names),
         LineFieldText(crossing.gals, names), crossing.tkgtg.AsText()});
}

}  // namespace

void CrossingDifferences(SurveyTables& tables, const std::string& regionVariation,
                         Notifier& notifier, Progress& progress) {
    Table& table = tables.crossings;
    Field& tkg = tables.crossing.tkg;
    Field& tg = tables.crossing.tg;
    Field& tkgtg = tables.crossing.tkgtg;
    Field& tgtkg = tables.crossing.tgtkg;
    Field& square = tables.crossing.square;
    Field& root = tables.crossing.root;
    // TKG and TG are read twice and each value set is read back once.
    const HeldNumbers held(table);
    std::optional<LineNames> names;  // read at the first crossing beyond the tolerance
    std::optional<long double> tolerance;

    table.First();
    const auto total = static_cast<std::size_t>(table.RecordCount());
    for (std::size_t done = 0; !table.Eof(); ++done) {
        // A stop asked for between records is not a failure of this crossing.
        progress.Step(done, total);
        try {
            table.Edit();
            // Each value is formed in extended precision from the fields as they stand after the
            // previous step (the engine rounds a set value to the field's decimals), and rounded
            // to 64 bits where it is stored.
            tkgtg.SetNumber(StoreDouble(static_cast<long double>(tkg.AsNumber()) - tg.AsNumber()));
            tgtkg.SetNumber(StoreDouble(static_cast<long double>(tg.AsNumber()) - tkg.AsNumber()));

            const long double difference = std::fabs(static_cast<long double>(tkgtg.AsNumber()));
            if (difference > Tolerance(tolerance, regionVariation, tables.Format())) {
                tables.crossing.different.SetText(kBeyondToleranceMark);
                if (!names) names = CrossingsTableLineNames(tables);
                notifier.CrossingMessage(Translated("Message", kBeyondToleranceMessage),
                                         CrossingNamed(tables, *names));
            }

            const long double reverse = tgtkg.AsNumber();
            square.SetNumber(StoreDouble(Checked(reverse * reverse)));
            root.SetNumber(StoreDouble(CheckedSqrt(square.AsNumber())));

            table.Post();
        } catch (const EntryError& e) {
            throw Error(e.what());
        } catch (const Error& e) {
            if (!table.Active()) throw;
            throw CrossingError(e.what(), table.RecNo() + 1, tables.crossing.kg.AsText(),
                                tables.crossing.gals.AsText());
        }
        table.Next();
    }
}

}  // namespace kraneol
