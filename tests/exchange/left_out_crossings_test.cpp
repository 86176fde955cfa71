// The list of crossings left out of a levelling: its CSV read back as written, the faults of a
// hostile file told with their line, and the old file kept when a write is refused.
#include "exchange/left_out_crossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Written and read again, every entry comes back exactly: names that need quotes, and positions
// whose shortest text has many digits, an exponent or a sign.
TEST(LeftOutCrossings, ReadBackExactlyAsWritten) {
    // 6123456.0000000001 is the same double as 6123456, since neighbouring doubles there are about
    // 9e-10 apart; 1.0 / 3.0 needs its full digits to come back equal. The blanks of " padded "
    // are part of the name, though the reader strips blanks around unquoted fields.
    const std::vector<LeftOutCrossing> list = {
        {"900", "7", 500123.45678901234, 6123456.0000000001},
        {"a, b", "say \"hi\"", -0.1, 1e-300},
        {" padded ", "Ж-12", 1.0 / 3.0, -7.25e12},
    };
    TempDir dir;
    WriteLeftOutCrossings(list, dir / "left.csv", {});
    EXPECT_EQ(ReadLeftOutCrossings(dir / "left.csv"), list);
    const std::string text = ReadFileBytes(dir / "left.csv");
    EXPECT_EQ(text.rfind("control,survey,x,y\r\n900,7,", 0), 0u) << text;
    // A field with a comma or a quote is put in quotes, and a quote inside it is doubled. The row
    // before it shows that plain names such as 900 stay bare.
    EXPECT_NE(text.find("\r\n\"a, b\",\"say \"\"hi\"\"\","), std::string::npos) << text;
}

// A list with no entries is valid and reads back empty. That differs from a file with no header at
// all, which the reader refuses.
TEST(LeftOutCrossings, AnEmptyListIsTheHeaderAlone) {
    TempDir dir;
    WriteLeftOutCrossings({}, dir / "left.csv", {});
    EXPECT_EQ(ReadFileBytes(dir / "left.csv"), "control,survey,x,y\r\n");
    EXPECT_TRUE(ReadLeftOutCrossings(dir / "left.csv").empty());
}

// What a user's editor or script may leave: a byte order mark, capitals, LF or CR breaks, blank
// rows and blanks around the fields.
TEST(LeftOutCrossings, ReadsWhatAnEditorLeaves) {
    TempDir dir;
    // The byte order mark needs a literal of its own: a hex escape takes every hex digit that
    // follows, and the C of Control is one. The lone CR after -2e3 must end its row, or the two
    // entries would run together.
    WriteFileBytes(dir / "left.csv",
                   "\xEF\xBB\xBF"
                   "Control, Survey ,X,Y\n\n 900 , 7 ,1.5, -2e3 \r12,13,+4,5\n");
    const std::vector<LeftOutCrossing> expected = {{"900", "7", 1.5, -2000}, {"12", "13", 4, 5}};
    EXPECT_EQ(ReadLeftOutCrossings(dir / "left.csv"), expected);
}

struct HostileCase {
    const char* name;
    const char* text;
    const char* message;
};

// The suite below passes no name generator, so its tests are known by index; this name in the
// output tells which case failed.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class LeftOutCrossingsHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(LeftOutCrossingsHostile, EndsInAMessageWithTheLine) {
    const HostileCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "left.csv", c.text);
    try {
        ReadLeftOutCrossings(dir / "left.csv");
        // Reached only if the read returned. Only Error is caught, so an exception of another kind
        // also fails the test, through GoogleTest's own handling.
        FAIL() << "read without a fault";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftOutCrossingsHostile,
    ::testing::Values(
        HostileCase{"Empty", "", "left.csv: no header control,survey,x,y: the file is empty"},
        HostileCase{"BlankOnly", "\n  \n",
                    "left.csv: no header control,survey,x,y: the file is "
                    "empty"},
        HostileCase{"OtherHeader", "kg,gals,x,y\n",
                    "left.csv, line 1: 'kg,gals,x,y' is not the header control,survey,x,y"},
        HostileCase{"ColumnsSwapped", "control,survey,y,x\n",
                    "left.csv, line 1: 'control,survey,y,x' is not the header control,survey,x,y"},
        HostileCase{"HeaderMissing", "900,7,1,2\n",
                    "left.csv, line 1: '900,7,1,2' is not the header control,survey,x,y"},
        HostileCase{"TooFewFields", "control,survey,x,y\n900,7,1\n",
                    "left.csv, line 2: the row has 3 fields; it needs 4: '900,7,1'"},
        HostileCase{"TooManyFields", "control,survey,x,y\n\n900,7,1,2,3\n",
                    "left.csv, line 3: the row has 5 fields; it needs 4: '900,7,1,2,3'"},
        HostileCase{"NoControlName", "control,survey,x,y\n,7,1,2\n",
                    "left.csv, line 2: the control line has no name"},
        HostileCase{"NoSurveyName", "control,survey,x,y\n900,\"\",1,2\n",
                    "left.csv, line 2: the survey line has no name"},
        HostileCase{"DecimalComma", "control,survey,x,y\n900,7,\"1,5\",2\n",
                    "left.csv, line 2: '1,5' is not a number (column x)"},
        HostileCase{"NotANumber", "control,survey,x,y\n900,7,1,north\n",
                    "left.csv, line 2: 'north' is not a number (column y)"},
        HostileCase{"NaN", "control,survey,x,y\n900,7,nan,2\n",
                    "left.csv, line 2: 'nan' is not a number (column x)"},
        HostileCase{"Infinite", "control,survey,x,y\n900,7,1,1e999\n",
                    "left.csv, line 2: '1e999' is not a number (column y)"},
        HostileCase{"QuoteNotClosed", "control,survey,x,y\n\"900,7,1,2\n",
                    "left.csv, line 2: a quote opened in field 1 is not closed"},
        HostileCase{"TextAfterQuote", "control,survey,x,y\n\"900\"x,7,1,2\n",
                    "left.csv, line 2: text after the closing quote of field 1"},
        HostileCase{"StrayQuote", "control,survey,x,y\n900,7\"a,1,2\n",
                    "left.csv, line 2: a quote inside field 2 that does not start with one"}));

// A line of megabytes makes a message of a line.
TEST(LeftOutCrossings, AHugeRowMakesAShortMessage) {
    TempDir dir;
    // 4 << 20 is 4194304 nines, and the x at the end keeps them from being a number. The message
    // must quote only the start of such a field.
    WriteFileBytes(dir / "left.csv",
                   "control,survey,x,y\n900,7,1," + std::string(4 << 20, '9') + "x\n");
    try {
        ReadLeftOutCrossings(dir / "left.csv");
        FAIL() << "read without a fault";
    } catch (const Error& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("left.csv, line 2: '999", 0), 0u);
        EXPECT_LT(message.size(), 1000u);
    }
}

TEST(LeftOutCrossings, AMissingFileCannotBeOpened) {
    TempDir dir;
    try {
        ReadLeftOutCrossings(dir / "none.csv");
        FAIL() << "read a file that is not there";
    } catch (const Error& error) {
        // Only the prefix is compared, because the path after it depends on the temporary
        // directory.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot open file ", 0), 0u) << error.what();
    }
}

// An entry that cannot be written and the full text of the error it must give.
struct RefusedWriteCase {
    const char* name;
    LeftOutCrossing entry;
    const char* message;
};

void PrintTo(const RefusedWriteCase& c, std::ostream* out) { *out << c.name; }

class LeftOutCrossingsRefused : public ::testing::TestWithParam<RefusedWriteCase> {};

// What no row can hold is refused before the file is touched.
TEST_P(LeftOutCrossingsRefused, KeepsTheOldFile) {
    const RefusedWriteCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "left.csv", "old");
    try {
        // The bad entry comes second, after a good one. A writer that checked each entry only as
        // it wrote it would already have put the header and a row over the old file.
        WriteLeftOutCrossings({{"1", "2", 3, 4}, c.entry}, dir / "left.csv", {});
        FAIL() << "written";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
    // The old content need not be a valid list: the test asks only that its bytes are the same.
    EXPECT_EQ(ReadFileBytes(dir / "left.csv"), "old");
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The NaN stands in x and the infinity in y, so both coordinates are checked and both kinds of
// value that is not finite are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeftOutCrossingsRefused,
    ::testing::Values(
        RefusedWriteCase{"LineBreakInAName",
                         {"9\n10", "2", 3, 4},
                         "The line name '9\n10' holds a line break: it cannot be written to a CSV "
                         "row"},
        RefusedWriteCase{"NoPosition",
                         {"1", "2", kNaN, 4},
                         "A left-out crossing has no position: it cannot be written"},
        RefusedWriteCase{"InfinitePosition",
                         {"1", "2", 3, std::numeric_limits<double>::infinity()},
                         "A left-out crossing has no position: it cannot be written"}));

// The output rule: a file of the session is never the list's target.
TEST(LeftOutCrossings, RefusesAKeptFile) {
    TempDir dir;
    WriteFileBytes(dir / "Cross.dbf", "table");
    // The entry itself can be written, so the error can come only from the target. The third
    // argument pairs each file to be kept with words that describe it; here its path equals the
    // target's.
    EXPECT_THROW(WriteLeftOutCrossings({{"1", "2", 3, 4}}, dir / "Cross.dbf",
                                       {{dir / "Cross.dbf", "the crossings table"}}),
                 Error);
    // The throw alone is not enough: the table must not have been emptied or replaced before the
    // refusal.
    EXPECT_EQ(ReadFileBytes(dir / "Cross.dbf"), "table");
}

}  // namespace
}  // namespace kraneol
