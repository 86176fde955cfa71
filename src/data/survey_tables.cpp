/*
 * Handles three dBASE tables of one directory as a unit: it fixes their columns, binds field
 * objects to them by name and runs opening, closing and flushing over them in one order.
 * EnsureDatabaseDirectory prepares the directory before the tables are opened: it first finishes a
 * stopped replacement of the crossings file, then creates the tables if none is there. The
 * functions at the end empty the crossings, or count and swap them with the table kept from the
 * last replacement.
 */
#include "survey_tables.h"

#include <cstdlib>
#include <system_error>

#include "dbf/dbf.h"
#include "failure.h"
#include "line_names/line_names.h"

namespace kraneol {
namespace {

FieldSpec Number(const char* name) { return {name, FieldKind::Number, 0}; }
FieldSpec Text(const char* name, int width) { return {name, FieldKind::Text, width}; }

}  // namespace

const std::vector<FieldSpec>& CrossingsLayout() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    // CrossingFields looks the columns up by these same names, so a name must be changed in both
    // places.
    static const std::vector<FieldSpec> layout = {
        Number("NUMBER"),      Text("PLANSHET", 25), Number("KG"),     Number("GALS"),
        Number("TIMEKG"),      Number("TKG"),        Number("TIMEG"),  Number("TG"),
        Number("TKGTG"),       Number("TGTKG"),      Number("SQUARE"), Number("ROOT"),
        Text("DIFFERENT", 20),
    };
    return layout;
}

const std::vector<FieldSpec>& HourTableLayout() {
    static const std::vector<FieldSpec> layout = [] {
        std::vector<FieldSpec> fields;
        for (int k = 1; k <= kHourCount; ++k)
            fields.push_back({"F" + std::to_string(k), FieldKind::Text, 10});
        return fields;
    }();
    return layout;
}

const std::vector<FieldSpec>& CorrectedLayout() {
    static const std::vector<FieldSpec> layout = {Number("TKG"), Number("TG")};
    return layout;
}

// The references point at field objects owned by `crossings`, so the table must outlive them.
CrossingFields::CrossingFields(Table& crossings)
    : number(crossings.FieldByName("NUMBER")),
      planshet(crossings.FieldByName("PLANSHET")),
      kg(crossings.FieldByName("KG")),
      gals(crossings.FieldByName("GALS")),
      timekg(crossings.FieldByName("TIMEKG")),
      tkg(crossings.FieldByName("TKG")),
      timeg(crossings.FieldByName("TIMEG")),
      tg(crossings.FieldByName("TG")),
      tkgtg(crossings.FieldByName("TKGTG")),
      tgtkg(crossings.FieldByName("TGTKG")),
      square(crossings.FieldByName("SQUARE")),
      root(crossings.FieldByName("ROOT")),
      different(crossings.FieldByName("DIFFERENT")) {}

CorrectedFields::CorrectedFields(Table& corrected)
    : tkg(corrected.FieldByName("TKG")), tg(corrected.FieldByName("TG")) {}

// Members are initialised in the order the class declares them, not the order written here. The
// tables must stay declared before `crossing` and `corrected`, which bind to fields of tables
// already built.
SurveyTables::SurveyTables(const std::filesystem::path& directory)
    : crossings(kCrossingsFile, CrossingsLayout(), directory),
      hourTable(kHourTableFile, HourTableLayout(), directory),
      correctedCrossings(kCorrectedFile, CorrectedLayout(), directory),
      crossing(crossings),
      hourFields{},
      corrected(correctedCrossings) {
    crossings.KeepReplacedAs(kPreviousCrossingsFile);
    for (int k = 1; k <= kHourCount; ++k) {
        // The field names count from 1 and the array from 0: k = 5 puts F5 at index 4.
        hourFields[static_cast<std::size_t>(k - 1)] =
            &hourTable.FieldByName("F" + std::to_string(k));
    }
}

std::array<Table*, 3> SurveyTables::InOrder() {
    return {&crossings, &hourTable, &correctedCrossings};
}

void SurveyTables::SetNumberFormat(NumberFormat format) {
    // Setting all three alike is what lets Format() answer for them from `crossings` alone.
    for (Table* table : InOrder()) table->SetNumberFormat(format);
}

void SurveyTables::OpenAll() {
    // A failure leaves the tables before it open; CloseAll closes them.
    for (Table* table : InOrder()) table->Open();
}

namespace {

// Does `step` on every table, whatever fails on one of them; raises the failures together.
template <typename Step>
void OnEveryTable(const std::array<Table*, 3>& tables, Step step) {
    std::string failures;
    for (Table* table : tables) {
        try {
            step(*table);
        } catch (const std::exception& e) {
            // The loop goes on after a failure: if the first and third tables fail, the second
            // still gets its step and one Error carries both messages.
            failures = failures.empty() ? e.what() : WithCleanUpFailure(failures, e.what());
        }
    }
    if (!failures.empty()) throw Error(failures);
}

}  // namespace

void SurveyTables::CloseAll() {
    OnEveryTable(InOrder(), [](Table& table) { table.Close(); });
}

void SurveyTables::DropPending() {
    OnEveryTable(InOrder(), [](Table& table) { table.DropPending(); });
}

void SurveyTables::Flush() {
    // Unlike in CloseAll, the first failure ends the loop and the tables after it are not flushed.
    for (Table* table : InOrder()) table->Flush();
}

std::filesystem::path DefaultDatabaseDirectory() {
#ifdef _WIN32
    return std::filesystem::path("D:\\Kelmaro\\quelt");
#else
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the path is relative to the current directory.
    const std::filesystem::path base = home != nullptr && *home != '\0' ? home : ".";
    return base / "Kelmaro" / "quelt";
#endif
}

namespace {

// What a stop in the middle of a replacement of Cross.dbf left (RenameOverKeepingOld) is put
// right at the start, unless another program holds Cross.dbf: it may be that replacement.
void CompleteStoppedReplacement(const std::filesystem::path& directory) {
    const std::filesystem::path crossings = directory / kCrossingsFile;
    try {
        OsFile held;
        // When Open returns false there is no file to lock and the completion goes ahead, since a
        // stop between renames can leave Cross.dbf absent. When it opens, `held` stays in scope
        // while the replacement is completed.
        if (held.Open(crossings, "open table") && !held.TryLockExclusive()) return;
        CompleteKeptReplacement(crossings, directory / kPreviousCrossingsFile);
    } catch (const Error&) {
        // A file that cannot be opened is told when the table is opened.
    }
}

}  // namespace

void EnsureDatabaseDirectory(const std::filesystem::path& directory) {
    struct TableFileOf {
        const char* name;
        const std::vector<FieldSpec>& layout;
    };
    const std::array<TableFileOf, 3> files = {{{kCrossingsFile, CrossingsLayout()},
                                               {kHourTableFile, HourTableLayout()},
                                               {kCorrectedFile, CorrectedLayout()}}};
    std::error_code error;
    const bool exists = std::filesystem::exists(directory, error);
    if (error) return;  // opening the tables tells what is wrong with the directory
    if (exists && !std::filesystem::is_directory(directory, error))
        throw Error("The database directory " + PathText(directory) + " is not a folder");
    // This must come before the files are counted: a stopped replacement can leave Cross.dbf
    // missing, and the directory would then be refused as lacking a table.
    if (exists) CompleteStoppedReplacement(directory);
    // create_directories also returns false when there was nothing left to create, so only a set
    // `error` is a failure.
    if (!exists && !std::filesystem::create_directories(directory, error) && error)
        throw Error("Cannot create the database directory " + PathText(directory) + ": " +
                    error.message());
    std::string missing;
    std::size_t present = 0;
    for (const TableFileOf& file : files) {
        // A file whose existence cannot be determined counts as present, so it is not taken for
        // missing and created anew.
        if (std::filesystem::exists(directory / file.name, error) || error) {
            ++present;
        } else {
            missing += missing.empty() ? file.name : std::string(", ") + file.name;
        }
    }
    if (present == files.size()) return;
    // Some tables of a survey without the others: creating the rest would pair them with
    // tables that are not theirs.
    if (present != 0)
        throw Error("The database directory " + PathText(directory) +
                    " lacks some of its tables: " + missing);
    // Reached only when none of the three files was found.
    for (const TableFileOf& file : files) Table::CreateFile(directory / file.name, file.layout);
}

void ClearCrossings(SurveyTables& tables) { tables.crossings.EmptyAndReopen(); }

PreviousTableCounts CountPreviousTable(SurveyTables& tables) {
    PreviousTableCounts counts;
    // Read first, so that a failure on Cross.bak is raised before Cross.dbf is looked at.
    counts.previous = tables.crossings.KeptRecordCount();
    if (tables.crossings.Active()) {
        counts.crossings = tables.crossings.RecordCount();
    } else {
        try {
            // A separate Table does the counting, so the session's own `crossings` stays closed.
            // If it fails, the count stays without a value, which is distinct from 0 records.
            Table current(kCrossingsFile, CrossingsLayout(), tables.crossings.Directory());
            current.Open();
            counts.crossings = current.RecordCount();
        } catch (const Error&) {
            // Cross.dbf that cannot be read is what the restore is for.
        }
    }
    return counts;
}

void RestorePreviousTable(SurveyTables& tables) {
    // The swap comes before the names are removed: if it fails, the names file is still there for
    // the table it belongs to.
    tables.crossings.SwapWithKept();
    // The names beside the table are those of the table swapped out, which are no names of the
    // one restored: it is shown by its numbers.
    const std::filesystem::path names = tables.crossings.Directory() / kLineNamesFile;
    std::error_code error;
    // A names file that does not exist sets no error, so a table without names is restored
    // quietly.
    std::filesystem::remove(names, error);
    if (error) throw Error("Cannot remove file " + PathText(names));
}

}  // namespace kraneol
