#include "survey_tables.h"

#include <cstdlib>
#include <system_error>

#include "dbf/dbf.h"
#include "failure.h"

namespace kraneol {
namespace {

FieldSpec Number(const char* name) { return {name, FieldKind::Number, 0}; }
FieldSpec Text(const char* name, int width) { return {name, FieldKind::Text, width}; }

}  // namespace

const std::vector<FieldSpec>& CrossingsLayout() {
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
        for (int k = 1; k <= 24; ++k)
            fields.push_back({"F" + std::to_string(k), FieldKind::Text, 10});
        return fields;
    }();
    return layout;
}

const std::vector<FieldSpec>& CorrectedLayout() {
    static const std::vector<FieldSpec> layout = {Number("TKG"), Number("TG")};
    return layout;
}

SurveyTables::SurveyTables(const std::filesystem::path& directory)
    : Table1(kCrossingsFile, CrossingsLayout(), directory),
      Table2(kHourTableFile, HourTableLayout(), directory),
      Table3(kCorrectedFile, CorrectedLayout(), directory),
      Table1NUMBER(Table1.FieldByName("NUMBER")),
      Table1PLANSHET(Table1.FieldByName("PLANSHET")),
      Table1KG(Table1.FieldByName("KG")),
      Table1GALS(Table1.FieldByName("GALS")),
      Table1TIMEKG(Table1.FieldByName("TIMEKG")),
      Table1TKG(Table1.FieldByName("TKG")),
      Table1TIMEG(Table1.FieldByName("TIMEG")),
      Table1TG(Table1.FieldByName("TG")),
      Table1TKGTG(Table1.FieldByName("TKGTG")),
      Table1TGTKG(Table1.FieldByName("TGTKG")),
      Table1SQUARE(Table1.FieldByName("SQUARE")),
      Table1ROOT(Table1.FieldByName("ROOT")),
      Table1DIFFERENT(Table1.FieldByName("DIFFERENT")),
      Table2F{},
      Table3TKG(Table3.FieldByName("TKG")),
      Table3TG(Table3.FieldByName("TG")) {
    for (int k = 1; k <= 24; ++k)
        Table2F[static_cast<std::size_t>(k - 1)] = &Table2.FieldByName("F" + std::to_string(k));
}

std::array<Table*, 3> SurveyTables::InOrder() { return {&Table1, &Table2, &Table3}; }

void SurveyTables::OpenAll() {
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
    for (Table* table : InOrder()) table->Flush();
}

std::filesystem::path DefaultDatabaseDirectory() {
#ifdef _WIN32
    return std::filesystem::path("D:\\Kelmaro\\quelt");
#else
    const char* home = std::getenv("HOME");
    const std::filesystem::path base = home != nullptr && *home != '\0' ? home : ".";
    return base / "Kelmaro" / "quelt";
#endif
}

void EnsureDatabaseDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    if (std::filesystem::exists(directory, error) || error) return;
    if (!std::filesystem::create_directories(directory, error) && error)
        throw Error("Cannot create the database directory " + PathText(directory) + ": " +
                    error.message());
    Table::CreateFile(directory / kCrossingsFile, CrossingsLayout());
    Table::CreateFile(directory / kHourTableFile, HourTableLayout());
    Table::CreateFile(directory / kCorrectedFile, CorrectedLayout());
}

void ClearCrossings(SurveyTables& tables) { tables.Table1.EmptyAndReopen(); }

}  // namespace kraneol
