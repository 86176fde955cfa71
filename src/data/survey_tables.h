#pragma once

#include <array>
#include <filesystem>

#include "dbf/dbf.h"

namespace kraneol {

// The three tables of the database directory with their field objects: Table1 is Cross.dbf (the
// crossings), Table2 is time.DBF (the hour table), Table3 is Cross_1.dbf (corrected readings).
class SurveyTables {
public:
    explicit SurveyTables(const std::filesystem::path& directory);

    Table Table1;
    Table Table2;
    Table Table3;

    Field& Table1NUMBER;
    Field& Table1PLANSHET;
    Field& Table1KG;
    Field& Table1GALS;
    Field& Table1TIMEKG;
    Field& Table1TKG;
    Field& Table1TIMEG;
    Field& Table1TG;
    Field& Table1TKGTG;
    Field& Table1TGTKG;
    Field& Table1SQUARE;
    Field& Table1ROOT;
    Field& Table1DIFFERENT;
    std::array<Field*, 24> Table2F;  // Table2F[k - 1] is field F(k), hour k - 1
    Field& Table3TKG;
    Field& Table3TG;

    // Opens Table1, Table2, Table3 in this order; the first failure is raised and the tables
    // after it stay closed.
    void OpenAll();
    // Closes Table1, Table2, Table3 in this order. A failure does not stop the others; the
    // failures are raised together.
    void CloseAll();
    // After a failed command: the pending record of each table is dropped, a replacement in
    // progress abandoned, and the files made whole. Like CloseAll, it goes through all three.
    void DropPending();
    // Makes every open table's file whole (end of a command).
    void Flush();

private:
    std::array<Table*, 3> InOrder();
};

// The record layouts (field order as the program declares them).
const std::vector<FieldSpec>& CrossingsLayout();
const std::vector<FieldSpec>& HourTableLayout();
const std::vector<FieldSpec>& CorrectedLayout();

inline constexpr const char* kCrossingsFile = "Cross.dbf";
inline constexpr const char* kHourTableFile = "time.DBF";
inline constexpr const char* kCorrectedFile = "Cross_1.dbf";

// "D:\Kelmaro\quelt" on Windows, ~/Kelmaro/quelt elsewhere.
std::filesystem::path DefaultDatabaseDirectory();
// When `directory` does not exist, creates it with the three tables empty in Kraneol's layout.
// An existing directory is left as it is.
void EnsureDatabaseDirectory(const std::filesystem::path& directory);

// "Очистить таблицу" after the user said yes: closes Table1, empties it, opens it again.
void ClearCrossings(SurveyTables& tables);

}  // namespace kraneol
