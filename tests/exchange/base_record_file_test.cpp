// The reader of a base station's record: the layouts and forms of time it takes, and a clear
// message with the line for every hostile file.
#include "exchange/base_record_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace kraneol {
namespace {

using test::ErrorMessageOf;
using test::TempDir;
using test::WriteFileBytes;

using Columns = std::vector<std::pair<std::string, std::string>>;

// One record to read and what must come of it. columns pairs a role (time or field) with a
// column's name or its position counted from 1; left empty, the reader finds the columns itself.
// times and fields hold one value for each row kept, in the same order, so times[i] belongs to
// fields[i].
struct ReadCase {
    const char* name;
    const char* text;
    Columns columns;
    std::vector<double> times;
    std::vector<double> fields;
};

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// ReadCase. A failed case is then shown by its name, not by a dump of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class BaseRecordRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BaseRecordRead, GivesTheTimesCountedOnAndTheFields) {
    const ReadCase& c = GetParam();
    TempDir dir;
    // The one name base.txt serves comma and blank layouts alike, so these cases hold only while
    // the layout is told from the text and not from the extension.
    WriteFileBytes(dir / "base.txt", c.text);
    const BaseRecord record = ReadBaseRecord(dir / "base.txt", c.columns);
    // Vectors compare exactly, with no tolerance, so each expected time must be the very double
    // the reader computes.
    EXPECT_EQ(record.times, c.times);
    EXPECT_EQ(record.fields, c.fields);
}

// Times come out in seconds. The clock time 10:00:10.5 is 10 * 3600 + 10.5 = 36010.5 and the
// decimal hour 10.5 is 10.5 * 3600 = 37800, while 100 and 110 are taken as seconds already. After
// 23:59:50 (86390) the time 00:00:10 becomes 10 + 86400 = 86410, so the record goes on rising past
// midnight. A row with a gap in its time or field is left out whole: of the five rows in
// GapsPassedOver two remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseRecordRead,
    ::testing::Values(
        ReadCase{
            "CsvSeconds", "time,field\n100,49000.5\n110,49001\n", {}, {100, 110}, {49000.5, 49001}},
        ReadCase{"CsvColumnsByNameAnyCase",
                 "Station,TIMEOFDAY,Mag\nA,100,1.5\nA,110,2.5\n",
                 {{"time", "timeofday"}, {"field", "mag"}},
                 {100, 110},
                 {1.5, 2.5}},
        ReadCase{"CsvColumnsByPosition",
                 "a,b,c\n1,100,7\n2,110,8\n",
                 {{"time", "2"}, {"field", "3"}},
                 {100, 110},
                 {7, 8}},
        ReadCase{"CsvQuotedNamesAndCrLf",
                 "\"time\",\"field\"\r\n100,1\r\n110,2\r\n",
                 {},
                 {100, 110},
                 {1, 2}},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBFtime,field\n100,1\n", {}, {100}, {1}},
        ReadCase{
            "ClockTimes", "time,field\n10:00:00,1\n10:00:10.5,2\n", {}, {36000, 36010.5}, {1, 2}},
        ReadCase{"DecimalHours", "time,field\n10,1\n10.5,2\n", {}, {36000, 37800}, {1, 2}},
        ReadCase{"PastMidnightCountedOn",
                 "time,field\n23:59:50,1\n00:00:10,2\n",
                 {},
                 {86390, 86410},
                 {1, 2}},
        ReadCase{"GapsPassedOver",
                 "time,field\n100,1\n110,*\n120,\n*,4\n130,5\n",
                 {},
                 {100, 130},
                 {1, 5}},
        ReadCase{"BlanksWithANamingComment",
                 "/ base station 7\n/ FIELD TIME\n  3.5   100\n\n4.5 110\n",
                 {},
                 {100, 110},
                 {3.5, 4.5}},
        ReadCase{"BlanksWithoutNamesTimeThenField",
                 "/ a comment\n100 1 99\n110 2 99\n",
                 {},
                 {100, 110},
                 {1, 2}},
        ReadCase{"BlanksByPosition", "100 9 1\n110 9 2\n", {{"field", "3"}}, {100, 110}, {1, 2}},
        ReadCase{"BlockLinesPassedOver",
                 "/ TIME FIELD\nLine 1\n100 1\nTie 2\n110 2\n",
                 {},
                 {100, 110},
                 {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// A record that must be refused. message is the whole text of the error, not a part of it; where
// it names the file it gives the name without the directory.
struct RefusalCase {
    const char* name;
    const char* text;
    Columns columns;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class BaseRecordRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BaseRecordRefusal, EndsInAClearMessage) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir / "base.csv", c.text);
    EXPECT_EQ(ErrorMessageOf([&] { ReadBaseRecord(dir / "base.csv", c.columns); }), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseRecordRefusal,
    ::testing::Values(
        RefusalCase{"Empty", "", {}, "base.csv: no base readings (no row of time and field)"},
        RefusalCase{"HeaderOnly",
                    "time,field\n",
                    {},
                    "base.csv: no base readings (no row of time and field)"},
        RefusalCase{"EveryRowAGap",
                    "time,field\n*,1\n100,*\n",
                    {},
                    "base.csv: no base readings (every row has a gap in its time or field)"},
        RefusalCase{"TimesGoBack",
                    "time,field\n100,1\n120,2\n110,3\n",
                    {},
                    "base.csv, line 4: the time is not after that of line 3: a base record "
                    "runs forward in time"},
        RefusalCase{"TimeRepeated",
                    "time,field\n100,1\n100,2\n",
                    {},
                    "base.csv, line 3: the time is not after that of line 2: a base record "
                    "runs forward in time"},
        RefusalCase{"NotANumber",
                    "time,field\n100,nan\n",
                    {},
                    "base.csv, line 2: 'nan' is not a number (column field)"},
        RefusalCase{"Infinite",
                    "time,field\n100,inf\n",
                    {},
                    "base.csv, line 2: 'inf' is not a number (column field)"},
        RefusalCase{"HugeField",
                    "time,field\n100,1e301\n",
                    {},
                    "base.csv, line 2: '1e301' is larger than the crossing search can compute "
                    "with (at most 1e+300 in size; column field)"},
        RefusalCase{"NegativeTime",
                    "time,field\n-5,1\n",
                    {},
                    "base.csv, line 2: '-5' is not a time of the day (column time)"},
        RefusalCase{"BadClock",
                    "time,field\n10:00:00,1\n10:61:00,2\n",
                    {},
                    "base.csv, line 3: '10:61:00' is not a time hh:mm:ss (column time)"},
        RefusalCase{"RowTooShort",
                    "time,field\n100\n",
                    {},
                    "base.csv, line 2: the row has 1 fields; it needs 2: '100'"},
        RefusalCase{"NoSuchColumn",
                    "t,f\n100,1\n",
                    {},
                    "base.csv, line 1: the base record has no column 'time' (for time)"},
        RefusalCase{"NoSuchPosition",
                    "time,field\n100,1\n",
                    {{"field", "5"}},
                    "base.csv, line 1: the header has no column 5 (for field)"},
        RefusalCase{"NameWithoutNames",
                    "100 1\n",
                    {{"field", "MAG"}},
                    "base.csv, line 1: the base record names no columns: give the field "
                    "column by its position, not 'MAG'"},
        RefusalCase{"UnknownRole",
                    "time,field\n100,1\n",
                    {{"x", "1"}},
                    "--base-columns: 'x' is not time or field"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BaseRecordFile, MissingFileIsNamed) {
    TempDir dir;
    const std::string message = ErrorMessageOf([&] { ReadBaseRecord(dir / "none.csv"); });
    // rfind from position 0 can match only at the start, so this tests the prefix. The path that
    // follows holds the temporary directory, so only the file's name is looked for in it.
    EXPECT_EQ(message.rfind("Cannot open file ", 0), 0u) << message;
    EXPECT_NE(message.find("none.csv"), std::string::npos) << message;
}

}  // namespace
}  // namespace kraneol
