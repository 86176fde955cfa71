/*
 * Checks the three dBASE tables of a survey database: their layouts, their creation in a directory
 * and their use together. Expected columns are worked out from the program's layouts and then
 * compared with the bytes of the files, so the table code is not its own judge. A directory has to
 * be prepared before its tables can be opened, and the fixture does both so that its tests start
 * with three open, empty tables.
 */
#include "data/survey_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::TempDir;

struct ExpectedColumn {
    std::string name;
    char type;
    int length;
    int decimals;
};

// A number column is 19 characters with 8 decimals whatever the spec's width says; a text column
// takes its width from the spec and has no decimals.
std::vector<ExpectedColumn> Columns(const std::vector<FieldSpec>& layout) {
    std::vector<ExpectedColumn> columns;
    for (const auto& spec : layout) {
        if (spec.kind == FieldKind::Number)
            columns.push_back({spec.name, 'N', 19, 8});
        else
            columns.push_back({spec.name, 'C', spec.width, 0});
    }
    return columns;
}

// The header of an empty table in Kraneol's layout, checked byte by byte.
void ExpectStandardEmptyTable(const std::filesystem::path& path,
                              const std::vector<ExpectedColumn>& columns) {
    SCOPED_TRACE(path.string());
    const std::string bytes = test::ReadFileBytes(path);
    // A 32-byte head, 32 bytes for each column and a closing byte: 449 for the 13 columns of the
    // crossings. One more byte, the end mark, makes the whole file.
    const std::size_t headerLength = 32 + 32 * columns.size() + 1;
    ASSERT_EQ(bytes.size(), headerLength + 1);
    EXPECT_EQ(bytes[0], '\x03');
    // Bytes 4 to 7 count the records. Bytes 1 to 3, the date of the last update in a dBASE file,
    // are left out because they vary with the day.
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
    // Two bytes, the low one first: 449 is stored as 193 and 1. The casts keep a byte above 127
    // from turning negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]) + 256 * static_cast<unsigned char>(bytes[9]),
              static_cast<int>(headerLength));
    // Starts at 1 for the byte before each record that marks it as deleted or not. The hour table
    // has 1 + 24 * 10 = 241.
    int recordLength = 1;
    for (const auto& c : columns) recordLength += c.length;
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]) + 256 * static_cast<unsigned char>(bytes[11]),
              recordLength);
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC9);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string d = bytes.substr(32 + 32 * i, 32);
        // The name is padded with NUL bytes, so it is cut at the first one before comparing.
        EXPECT_EQ(std::string(d.c_str()), columns[i].name);
        EXPECT_EQ(d[11], columns[i].type);
        EXPECT_EQ(static_cast<unsigned char>(d[16]), columns[i].length);
        EXPECT_EQ(static_cast<unsigned char>(d[17]), columns[i].decimals);
    }
    EXPECT_EQ(bytes[headerLength - 1], '\x0D');
    EXPECT_EQ(bytes[headerLength], '\x1A');
}

TEST(SurveyTablesTest, LayoutsHoldTheFieldsInTheirOrder) {
    std::vector<std::string> names;
    for (const auto& f : CrossingsLayout()) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"NUMBER", "PLANSHET", "KG", "GALS", "TIMEKG", "TKG",
                                               "TIMEG", "TG", "TKGTG", "TGTKG", "SQUARE", "ROOT",
                                               "DIFFERENT"}));
    EXPECT_EQ(CrossingsLayout()[1].width, 25);
    EXPECT_EQ(CrossingsLayout()[12].width, 20);
    ASSERT_EQ(HourTableLayout().size(), 24u);
    for (int k = 1; k <= 24; ++k) {
        EXPECT_EQ(HourTableLayout()[static_cast<std::size_t>(k - 1)].name, "F" + std::to_string(k));
        EXPECT_EQ(HourTableLayout()[static_cast<std::size_t>(k - 1)].width, 10);
    }
    ASSERT_EQ(CorrectedLayout().size(), 2u);
    EXPECT_EQ(CorrectedLayout()[0].name, "TKG");
    EXPECT_EQ(CorrectedLayout()[1].name, "TG");
}

TEST(SurveyTablesTest, MissingDirectoryIsCreatedWithTheThreeEmptyTables) {
    TempDir dir;
    const auto db = dir / "a" / "b" / "quelt";
    EnsureDatabaseDirectory(db);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(db))
        files.push_back(entry.path().filename().string());
    // The order of a directory listing is not specified. Sorted by bytes, "Cross.dbf" precedes
    // "Cross_1.dbf" because '.' is less than '_'.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Cross.dbf", "Cross_1.dbf", "time.DBF"}));
    ExpectStandardEmptyTable(db / "Cross.dbf", Columns(CrossingsLayout()));
    ExpectStandardEmptyTable(db / "time.DBF", Columns(HourTableLayout()));
    ExpectStandardEmptyTable(db / "Cross_1.dbf", Columns(CorrectedLayout()));

    SurveyTables tables(db);
    tables.OpenAll();
    EXPECT_TRUE(tables.crossings.Active() && tables.hourTable.Active() &&
                tables.correctedCrossings.Active());
    EXPECT_TRUE(tables.crossings.Eof());
    tables.CloseAll();
    EXPECT_FALSE(tables.crossings.Active() || tables.hourTable.Active() ||
                 tables.correctedCrossings.Active());
}

// An existing directory by the tables it holds: none gets the three, empty; all three are left
// as they are; some but not all is refused with the names of the missing ones, nothing created.
TEST(SurveyTablesTest, ExistingDirectoryGetsItsTablesOnlyWhenItHoldsNone) {
    struct Case {
        std::vector<const char*> present;
        std::string missing;  // "" when the directory is accepted
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{kCrossingsFile, kHourTableFile, kCorrectedFile}, ""},
        {{kCrossingsFile}, "time.DBF, Cross_1.dbf"},
        {{kHourTableFile, kCorrectedFile}, "Cross.dbf"},
        {{kCrossingsFile, kCorrectedFile}, "time.DBF"},
    };
    const auto layoutOf = [](const std::string& name) -> const std::vector<FieldSpec>& {
        if (name == kCrossingsFile) return CrossingsLayout();
        return name == kHourTableFile ? HourTableLayout() : CorrectedLayout();
    };
    for (const Case& c : cases) {
        TempDir dir;
        // A table that is there keeps its records: one is appended to each.
        for (const char* name : c.present) {
            Table::CreateFile(dir / name, layoutOf(name));
            Table table(name, layoutOf(name), dir.path());
            table.Open();
            table.Append();
            // "1" can be stored in a text field as well as a number field, and the last fields of
            // the three tables are of both kinds.
            table.Fields().back()->SetText("1");
            table.Post();
            table.Close();
        }
        if (c.missing.empty()) {
            EnsureDatabaseDirectory(dir.path());
            for (const char* name : {kCrossingsFile, kHourTableFile, kCorrectedFile}) {
                Table table(name, layoutOf(name), dir.path());
                table.Open();
                const bool wasThere = !c.present.empty();
                EXPECT_EQ(table.RecordCount(), wasThere ? 1 : 0) << name;
            }
        } else {
            EXPECT_EQ(test::ErrorMessageOf([&] { EnsureDatabaseDirectory(dir.path()); }),
                      "The database directory " + dir.path().string() +
                          " lacks some of its tables: " + c.missing);
            std::size_t files = 0;
            for ([[maybe_unused]] const auto& entry :
                 std::filesystem::directory_iterator(dir.path()))
                ++files;
            EXPECT_EQ(files, c.present.size()) << c.missing;
        }
    }
}

// OpenAll takes the tables one after another and stops at the first failure without closing those
// already open.
TEST(SurveyTablesTest, AMissingTableFailsItsOpening) {
    TempDir dir;
    Table::CreateFile(dir / "Cross.dbf", CrossingsLayout());

    SurveyTables tables(dir.path());
    EXPECT_EQ(test::ErrorMessageOf([&] { tables.OpenAll(); }),
              "Cannot open table " + (dir / "time.DBF").string() + ": no such file");
    EXPECT_TRUE(tables.crossings.Active());
    EXPECT_FALSE(tables.hourTable.Active());
    EXPECT_FALSE(tables.correctedCrossings.Active());  // after the failing one: not tried
    EXPECT_EQ(test::ErrorMessageOf([&] { tables.correctedCrossings.First(); }),
              "Cannot perform this operation on a closed dataset");
}

// The fields exist as soon as the tables are constructed: nothing is opened here and the directory
// holds no files. Comparing addresses shows that the named members refer to the same objects as
// FieldByName, so a value set through one is seen through the other.
TEST(SurveyTablesTest, FieldObjectsAreTheTablesFields) {
    TempDir dir;
    SurveyTables tables(dir.path());
    EXPECT_EQ(&tables.crossing.tkg, &tables.crossings.FieldByName("TKG"));
    EXPECT_EQ(&tables.crossing.different, &tables.crossings.FieldByName("DIFFERENT"));
    EXPECT_EQ(&tables.corrected.tg, &tables.correctedCrossings.FieldByName("TG"));
    for (int k = 1; k <= 24; ++k)
        EXPECT_EQ(tables.hourFields[static_cast<std::size_t>(k - 1)]->Name(),
                  "F" + std::to_string(k));
    EXPECT_EQ(tables.crossings.FilePath(), dir / "Cross.dbf");
    EXPECT_EQ(tables.hourTable.FilePath(), dir / "time.DBF");
    EXPECT_EQ(tables.correctedCrossings.FilePath(), dir / "Cross_1.dbf");
}

// The members depend on their order: db needs dir, and tables needs db. The comma expression
// creates the files before the tables object is built for them. Destruction runs backwards, so the
// tables go before the temporary directory that holds their files.
class OpenSurveyTablesTest : public ::testing::Test {
protected:
    OpenSurveyTablesTest() : db(dir / "quelt"), tables((EnsureDatabaseDirectory(db), db)) {
        tables.OpenAll();
    }
    TempDir dir;
    std::filesystem::path db;
    SurveyTables tables;
};

TEST_F(OpenSurveyTablesTest, EmptyHourAndDifferenceReadAsZeroAndAsTheEmptyText) {
    tables.crossings.Append();
    tables.crossing.planshet.SetText("Л-1");
    tables.crossings.Post();
    EXPECT_EQ(tables.crossing.timekg.AsInteger(), 0);
    EXPECT_EQ(tables.crossing.timekg.AsNumber(), 0.0);
    EXPECT_EQ(tables.crossing.tkgtg.AsText(), "");
}

TEST_F(OpenSurveyTablesTest, ClearCrossingsEmptiesOnlyTheCrossingsTable) {
    for (int i = 0; i < 3; ++i) {
        tables.crossings.Append();
        tables.crossing.tkg.SetNumber(i);
        tables.crossings.Post();
    }
    tables.correctedCrossings.Append();
    tables.corrected.tkg.SetNumber(5);
    tables.correctedCrossings.Post();
    // Works on the open crossings table and leaves it open; the row in the corrected table shows
    // that this one is untouched.
    ClearCrossings(tables);
    EXPECT_TRUE(tables.crossings.Active());
    EXPECT_TRUE(tables.crossings.Eof());
    EXPECT_EQ(tables.crossings.RecordCount(), 0);
    EXPECT_EQ(tables.correctedCrossings.RecordCount(), 1);
    tables.CloseAll();
    ExpectStandardEmptyTable(db / "Cross.dbf", Columns(CrossingsLayout()));
}

// Each table has a record appended but not posted. Dropping returns all three to browsing, with
// nothing of it counted.
TEST_F(OpenSurveyTablesTest, DropPendingDropsTheRecordOfEveryTable) {
    tables.crossings.Append();
    tables.crossing.tkg.SetNumber(1);
    tables.hourTable.Append();
    tables.hourFields[0]->SetText("-");
    tables.correctedCrossings.Append();
    tables.corrected.tg.SetNumber(2);
    tables.DropPending();
    for (Table* t : {&tables.crossings, &tables.hourTable, &tables.correctedCrossings}) {
        EXPECT_EQ(t->State(), TableState::Browse);
        t->First();
        EXPECT_EQ(t->RecordCount(), 0);
    }
}

TEST_F(OpenSurveyTablesTest, FlushMakesEveryFileWholeWhileOpen) {
    tables.hourTable.Append();
    // Thirteen characters for a field of ten: the last three, "abc", are not kept.
    tables.hourFields[23]->SetText("0123456789abc");
    tables.hourTable.Post();
    tables.Flush();
    // A second table object reads the file while the first still has it open, so it sees only what
    // Flush has written.
    Table reader(kHourTableFile, HourTableLayout(), db);
    reader.Open();
    EXPECT_EQ(reader.RecordCount(), 1);
    EXPECT_EQ(reader.FieldByName("F24").AsText(), "0123456789");
}

#ifdef _WIN32
TEST(SurveyTablesTest, DefaultDirectoryIsOnDriveD) {
    EXPECT_EQ(DefaultDatabaseDirectory().native(), L"D:\\Kelmaro\\quelt");
}
#else
TEST(SurveyTablesTest, DefaultDirectoryIsUnderHome) {
    // The environment belongs to the whole process, so the old value is put back for the tests
    // that follow. A failed EXPECT does not return, hence the restoring line is still reached.
    const auto saved = test::Environment("HOME");
    test::SetEnvironment("HOME", "/home/surveyor");
    EXPECT_EQ(DefaultDatabaseDirectory(), std::filesystem::path("/home/surveyor/Kelmaro/quelt"));
    test::SetEnvironment("HOME", saved);
}
#endif

}  // namespace
}  // namespace kraneol
