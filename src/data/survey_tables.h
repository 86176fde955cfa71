#pragma once

#include <array>
#include <filesystem>
#include <optional>

#include "dbf/dbf.h"
#include "hour_count.h"

namespace kraneol {

// The fields of a crossing record in Cross.dbf, named after their dBASE fields.
struct CrossingFields {
    explicit CrossingFields(Table& crossings);

    Field& number;     // NUMBER: the crossing's own number
    Field& planshet;   // PLANSHET: the map sheet
    Field& kg;         // KG: the control line
    Field& gals;       // GALS: the survey line
    Field& timekg;     // TIMEKG: the hour of the reading on the control line
    Field& tkg;        // TKG: the reading on the control line
    Field& timeg;      // TIMEG: the hour of the reading on the survey line
    Field& tg;         // TG: the reading on the survey line
    Field& tkgtg;      // TKGTG: TKG - TG
    Field& tgtkg;      // TGTKG: TG - TKG
    Field& square;     // SQUARE
    Field& root;       // ROOT
    Field& different;  // DIFFERENT: the beyond-tolerance flag
};

// The fields of a corrected record in Cross_1.dbf.
struct CorrectedFields {
    explicit CorrectedFields(Table& corrected);

    Field& tkg;
    Field& tg;
};

// The three tables of the database directory with their field objects: the crossings
// (Cross.dbf), the hour table (time.DBF) and the corrected readings (Cross_1.dbf).
class SurveyTables {
public:
    explicit SurveyTables(const std::filesystem::path& directory);

    Table crossings;
    Table hourTable;
    Table correctedCrossings;

    CrossingFields crossing;                    // of the current record of `crossings`
    std::array<Field*, kHourCount> hourFields;  // hourFields[k - 1] is field F(k), hour k - 1
    CorrectedFields corrected;                  // of the current record of `correctedCrossings`

    // Opens crossings, hourTable, correctedCrossings in this order; the first failure is raised and
    // the tables after it stay closed.
    void OpenAll();
    // Closes crossings, hourTable, correctedCrossings in this order. A failure does not stop the
    // others; the failures are raised together.
    void CloseAll();
    // After a failed command: the pending record of each table is dropped, a replacement in
    // progress abandoned, and the files made whole. Like CloseAll, it goes through all three.
    void DropPending();
    // Makes every open table's file whole (end of a command).
    void Flush();

    // The number format of the three tables' field objects, and of the commands' texts.
    void SetNumberFormat(NumberFormat format);
    NumberFormat Format() const { return crossings.Format(); }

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
// The crossings table that the last replacement or emptying of Cross.dbf replaced.
inline constexpr const char* kPreviousCrossingsFile = "Cross.bak";

// "D:\Kelmaro\quelt" on Windows, ~/Kelmaro/quelt elsewhere.
std::filesystem::path DefaultDatabaseDirectory();
// Makes `directory` a database directory: when it does not exist, or holds none of the three
// tables, they are created empty in Kraneol's layout (the directory too). A directory that holds
// all three is left as it is; one that holds some but not all fails with "The database directory
// <dir> lacks some of its tables: <the missing file names>" and nothing is created.
void EnsureDatabaseDirectory(const std::filesystem::path& directory);

// "Очистить таблицу" after the user said yes: closes crossings, empties it, opens it again. The
// table it replaced is kept as Cross.bak, as every replacement of Cross.dbf keeps it.
void ClearCrossings(SurveyTables& tables);

// The record counts of Cross.dbf (none when it cannot be read) and of Cross.bak, for the question
// of "Вернуть прежнюю таблицу". Raises the failure to open Cross.bak ("Cannot open table
// <path>/Cross.bak: no such file" when there is none).
struct PreviousTableCounts {
    std::optional<int> crossings;
    int previous = 0;
};
PreviousTableCounts CountPreviousTable(SurveyTables& tables);
// "Вернуть прежнюю таблицу" after the user said yes: Cross.dbf and Cross.bak swap (the same
// command undoes it), and crossings is open on the table restored. The names file beside the
// table (kLineNamesFile) is removed, since its names are of the other table; a failure to remove
// it raises "Cannot remove file <name>", the tables swapped.
void RestorePreviousTable(SurveyTables& tables);

}  // namespace kraneol
