/*
 * Checks the table reader and writer against real files: broken, foreign and damaged ones that it
 * must open or refuse, and ones it writes itself. Posted records pass through a block cache before
 * they reach the disk, so several tests compare the open table with the raw bytes or with a second
 * reader. Others settle who may empty, replace or open a table while another handle holds it. Each
 * test works in its own temporary directory, and fixtures are copied there before a table opens
 * them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>

#include "data/failure.h"
#include "data/survey_tables.h"
#include "data/table.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::TempDir;

// The number's width of 0 plays no part: a file made from this layout has records of 1 + 10 + 19 =
// 30 bytes, while the fixtures opened with it have 21, taken from their own headers.
const std::vector<FieldSpec> kNameValue = {{"NAME", FieldKind::Text, 10},
                                           {"VALUE", FieldKind::Number, 0}};

class TableFileTest : public ::testing::Test {
protected:
    // Copies a fixture into the temporary directory (the tests may write to it).
    std::filesystem::path Fixture(const std::string& name) {
        const auto target = dir / name;
        std::filesystem::copy_file(test::FixturePath("dbf/" + name), target);
        return target;
    }
    TempDir dir;
};

struct BrokenCase {
    const char* file;
    const char* reason;
};

TEST_F(TableFileTest, BrokenFilesFailTheOpeningWithTheirReason) {
    const BrokenCase cases[] = {
        {"short_header.dbf", "the file is too short to be a dBASE table"},
        {"not_dbase.dbf", "not a dBASE table"},
        {"bad_header_length.dbf", "header length 57 does not match its fields"},
        {"header_past_end.dbf", "the file is shorter than its header"},
        {"bad_record_length.dbf", "record length 24 does not match its fields (21)"},
        {"unknown_type.dbf", "field 'VALUE' has the unknown type 'Z'"},
        {"zero_length_field.dbf", "field 'VALUE' has the impossible length 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = Fixture(c.file);
        Table table(c.file, kNameValue, dir.path());
        EXPECT_EQ(test::ErrorMessageOf([&] { table.Open(); }),
                  "Cannot open table " + path.string() + ": " + c.reason);
        EXPECT_FALSE(table.Active());
        EXPECT_EQ(test::ErrorMessageOf([&] { table.Empty(); }),
                  "Cannot empty table " + path.string() + ": " + c.reason);
    }
}

TEST_F(TableFileTest, MissingFileOrDirectoryIsNamed) {
    Table table("Cross.dbf", kNameValue, dir.path());
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Open(); }),
              "Cannot open table " + (dir / "Cross.dbf").string() + ": no such file");
    // A missing directory is reported like a missing file. The directory is changed while the
    // table is closed.
    table.SetDirectory(dir / "nowhere");
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Open(); }),
              "Cannot open table " + (dir / "nowhere" / "Cross.dbf").string() + ": no such file");
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Empty(); }),
              "Cannot empty table " + (dir / "nowhere" / "Cross.dbf").string() + ": no such file");
}

// The header promises more records than the file holds, and the file's size wins: two are read.
// The next append must then go right behind the second one and not where the header's count would
// put it.
TEST_F(TableFileTest, CountPastTheEndTrustsTheRecordsThatAreThere) {
    const auto path = Fixture("count_past_end.dbf");
    Table table("count_past_end.dbf", kNameValue, dir.path());
    table.Open();
    EXPECT_EQ(table.RecordCount(), 2);
    table.Last();
    EXPECT_EQ(table.FieldByName("NAME").AsText(), "two");
    table.Append();
    table.FieldByName("NAME").SetText("three");
    table.Post();
    table.Close();
    const std::string bytes = test::ReadFileBytes(path);
    EXPECT_EQ(bytes[4], 3);  // the header now counts what is there
    // Records start at 32 + 2 * 32 + 1 = 97 and take 21 bytes, so the third starts at 139. Its
    // first character is the blank that marks a record as not deleted. The end mark follows at
    // 160.
    EXPECT_EQ(bytes.substr(97 + 2 * 21, 6), " three");
    EXPECT_EQ(bytes[97 + 3 * 21], '\x1A');
    table.Open();
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(TableFileTest, Cp866TableReadsCyrillic) {
    Fixture("cp866.dbf");
    Table table("cp866.dbf", {{"PLANSHET", FieldKind::Text, 25}, {"TKG", FieldKind::Number, 0}},
                dir.path());
    table.Open();
    EXPECT_EQ(table.FieldByName("PLANSHET").AsText(), "Планшет М-37");
    EXPECT_EQ(table.FieldByName("TKG").AsNumber(), 48210.5);
    table.Next();
    EXPECT_EQ(table.FieldByName("PLANSHET").AsText(), "за пределом допуска");
    EXPECT_EQ(table.FieldByName("TKG").AsNumber(), -0.25);
}

TEST_F(TableFileTest, FoxProTableWithBacklinkAndADeletedRecord) {
    Fixture("foxpro_backlink.dbf");
    Table table(
        "foxpro_backlink.dbf",
        {{"NAME", FieldKind::Text, 6}, {"D", FieldKind::Number, 0}, {"N", FieldKind::Number, 0}},
        dir.path());
    table.Open();
    EXPECT_EQ(table.RecordCount(), 2);
    std::vector<std::string> rows;
    // The walk passes over the deleted record, as RecordCount does. std::to_string prints six
    // decimals, hence "2.750000"; 2147483647 is the largest 32-bit integer and must come through
    // whole.
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back(table.FieldByName("NAME").AsText() + " " +
                       std::to_string(table.FieldByName("D").AsNumber()) + " " +
                       std::to_string(table.FieldByName("N").AsInteger()));
    EXPECT_EQ(rows, (std::vector<std::string>{"alpha 2.750000 -12", "beta -0.001000 2147483647"}));
}

TEST_F(TableFileTest, EmptyingRemovesEveryRecordAndKeepsTheLayout) {
    Table::CreateFile(dir / "t.dbf", kNameValue);
    const std::string created = test::ReadFileBytes(dir / "t.dbf");
    Table table("t.dbf", kNameValue, dir.path());
    table.Open();
    for (int i = 0; i < 5; ++i) {
        table.Append();
        table.FieldByName("VALUE").SetNumber(i);
        table.Post();
    }
    // Empty refuses a table that is open in the same object, whereas EmptyAndReopen closes it by
    // itself first.
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Empty(); }),
              "Cannot perform this operation on an open dataset");
    table.EmptyAndReopen();
    EXPECT_TRUE(table.Active());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecordCount(), 0);
    table.Close();
    const std::string emptied = test::ReadFileBytes(dir / "t.dbf");
    ASSERT_EQ(emptied.size(), created.size());
    // The first four bytes are left out, as the date of the last update in them may change between
    // the two readings. All else, the record count included, must match a newly created file.
    EXPECT_EQ(emptied.substr(4), created.substr(4));
}

// Two handles may have the table open together, but emptying asks to have it alone. The refusal
// comes after the table has closed itself and it is not reopened, so the caller has a closed
// table; the other handle's record stays.
TEST_F(TableFileTest, EmptyingFailsWhileAnotherHandleHoldsTheTable) {
    Table::CreateFile(dir / "t.dbf", kNameValue);
    Table holder("t.dbf", kNameValue, dir.path());
    holder.Open();
    holder.Append();
    holder.FieldByName("NAME").SetText("kept");
    holder.Post();
    holder.Flush();

    Table table("t.dbf", kNameValue, dir.path());
    table.Open();
    EXPECT_EQ(test::ErrorMessageOf([&] { table.EmptyAndReopen(); }),
              "Cannot empty table " + (dir / "t.dbf").string() + ": it is open in another program");
    EXPECT_FALSE(table.Active());  // stays closed
    EXPECT_EQ(holder.RecordCount(), 1);

    holder.Close();
    table.EmptyAndReopen();
    EXPECT_EQ(table.RecordCount(), 0);
}

// Cross.dbf's record is 255 bytes: twenty thousand of them span more blocks than the cache
// holds, so changed and appended records must survive being written back and read again.
TEST_F(TableFileTest, ManyRecordsSurviveTheBlockCache) {
    Table::CreateFile(dir / "Cross.dbf", CrossingsLayout());
    Table table("Cross.dbf", CrossingsLayout(), dir.path());
    table.Open();
    constexpr int kCount = 20000;
    // The references are taken once and used to the end, even after the table is closed and opened
    // again: a Field stays the same object and shows the current record.
    Field& number = table.FieldByName("NUMBER");
    Field& planshet = table.FieldByName("PLANSHET");
    Field& tkg = table.FieldByName("TKG");
    for (int i = 0; i < kCount; ++i) {
        table.Append();
        number.SetNumber(i);
        planshet.SetText("Лист " + std::to_string(i));
        // Quarters have an exact binary value and at most two decimals, so they survive the text
        // form and can be compared for equality further down.
        tkg.SetNumber(i * 0.25);
        table.Post();
    }
    EXPECT_EQ(table.RecordCount(), kCount);
    int seen = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        if (seen % 7 == 0) {
            // Edit and Post leave the cursor on the record, so the walk goes on undisturbed.
            table.Edit();
            tkg.SetNumber(-seen);
            table.Post();
        }
        ++seen;
    }
    EXPECT_EQ(seen, kCount);
    // Rows 19999, 15000, 3, then 9999, which is record 10000 once record 3 is gone.
    for (int row : {kCount - 1, 15000, 3, 9999}) {
        table.MoveTo(row);
        table.Delete();
    }
    table.Close();

    table.Open();
    EXPECT_EQ(table.RecordCount(), kCount - 4);
    int expected = 0;
    int mismatches = 0;
    for (table.First(); !table.Eof(); table.Next(), ++expected) {
        // Moves on to the number the next remaining record should have. Record 4 follows record 2,
        // for example, as 3 was deleted.
        while (expected == 3 || expected == 10000 || expected == 15000 || expected == kCount - 1)
            ++expected;
        const double wanted = expected % 7 == 0 ? -expected : expected * 0.25;
        if (number.AsInteger() != expected || tkg.AsNumber() != wanted ||
            planshet.AsText() != "Лист " + std::to_string(expected))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(table.TextAt(15000, number), "15003");  // records 3, 10000, 15000 gone before it
    // Deleting only marks a record, so the size is that of all 20000: 449 + 20000 * 255 + 1 =
    // 5100450 bytes.
    const auto size = std::filesystem::file_size(dir / "Cross.dbf");
    EXPECT_EQ(size, 32u + 13 * 32 + 1 + static_cast<std::uintmax_t>(kCount) * 255 + 1);
}

// Random damage to a good file: opening either fails with an error or reads every record.
TEST_F(TableFileTest, DamagedFilesNeverCrashTheReader) {
    const std::string good = test::ReadFileBytes(test::FixturePath("dbf/foxpro_backlink.dbf"));
    const std::string cyrillic = test::ReadFileBytes(test::FixturePath("dbf/cp866.dbf"));
    std::mt19937 random(12345);
    int opened = 0;
    for (int round = 0; round < 1000; ++round) {
        std::string bytes = round % 2 == 0 ? good : cyrillic;
        const int damage = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < damage; ++i) {
            // The damage is kept to the first 120 bytes, where the head and field descriptors lie;
            // there a wrong byte decides whether and how the file is read.
            const std::size_t at = random() % std::min<std::size_t>(bytes.size(), 120);
            bytes[at] = static_cast<char>(random() % 256);
        }
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        test::WriteFileBytes(dir / "d.dbf", bytes);
        // No field is asked for, so a refusal comes from the file's own damage and not from a
        // missing column.
        std::vector<FieldSpec> fields;
        Table table("d.dbf", fields, dir.path());
        try {
            table.Open();
        } catch (const Error&) {
            continue;
        }
        ++opened;
        for (table.First(); !table.Eof(); table.Next()) (void)table.RecNo();
        (void)table.RecordCount();
        table.Close();
    }
    EXPECT_GT(opened, 0);
}

// Inputs the fuzzer (fuzz/table_fuzzer.cpp) found, kept as it shrank them: garbage reads as a
// blank value, a replacement character or an error, never as a value the program cannot hold.
TEST_F(TableFileTest, FuzzerFindingsReadAsBlankOrFail) {
    // The .cpg file beside the table names its code page and has to be copied along with it.
    Fixture("utf8_invalid_bytes.cpg");
    Fixture("utf8_invalid_bytes.dbf");
    Table utf8("utf8_invalid_bytes.dbf", kNameValue, dir.path());
    utf8.Open();
    EXPECT_EQ(utf8.RecordCount(), 1);  // the header counts 45317
    EXPECT_EQ(utf8.FieldByName("NAME").AsText(), "one ++++\uFFFD");
    EXPECT_EQ(utf8.TextAt(0, utf8.FieldByName("NAME")), "one ++++\uFFFD");
    EXPECT_TRUE(utf8.FieldByName("VALUE").IsNull());  // NUL bytes around a line feed

    Fixture("text_number_overflow.dbf");
    Table overflow("text_number_overflow.dbf", kNameValue, dir.path());
    overflow.Open();
    Field& name = overflow.FieldByName("NAME");
    // The text is read as it stands; only turning it into a number fails, since 1e2222 is far
    // above the largest double, about 1.8e308.
    EXPECT_EQ(name.AsText(), "   1e2222");
    EXPECT_EQ(test::ErrorMessageOf([&] { (void)name.AsNumber(); }), kOverflow);
    EXPECT_EQ(test::ErrorMessageOf([&] { (void)name.AsInteger(); }), kOverflow);

    Fixture("binary_not_finite.dbf");
    Table binary("binary_not_finite.dbf",
                 {{"NAME", FieldKind::Text, 6}, {"D", FieldKind::Number, 0}}, dir.path());
    binary.Open();
    std::vector<std::string> rows;
    // NaN and the infinities fit in the file's binary field but read as null, hence as the empty
    // text and 0. The last row shows that an ordinary value from the same field is kept.
    for (binary.First(); !binary.Eof(); binary.Next()) {
        Field& d = binary.FieldByName("D");
        rows.push_back(binary.FieldByName("NAME").AsText() + " " + (d.IsNull() ? "null" : "set") +
                       " '" + d.AsText() + "' " + std::to_string(d.AsNumber()) + " " +
                       std::to_string(d.AsInteger()));
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{"nan null '' 0.000000 0", "inf null '' 0.000000 0",
                                        "-inf null '' 0.000000 0", "half set '2.5' 2.500000 2"}));
}

// Reads a table with the independent reader dbfread; one line a record, fields separated by
// "|", numbers as Python's repr.
std::string ReadWithDbfread(const std::filesystem::path& path) {
    if (std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") != 0) return "SKIP";
    const std::string command =
        "/usr/bin/python3 -c \"import sys, dbfread\n"
        "for r in dbfread.DBF(sys.argv[1]):\n"
        "    print('|'.join('' if v is None else repr(v) if isinstance(v, float) else str(v) "
        "for v in r.values()))\" '" +
        path.string() + "'";
    const test::CommandOutput run = test::RunCommand(command);
    return run.succeeded ? run.out : "FAILED: " + run.out;
}

TEST_F(TableFileTest, IndependentReaderSeesTheSameValuesAndTexts) {
    Table::CreateFile(dir / "Cross.dbf", CrossingsLayout());
    const std::string probe = ReadWithDbfread(dir / "Cross.dbf");
    if (probe == "SKIP") GTEST_SKIP() << "/usr/bin/python3 with dbfread is not available";

    Table table("Cross.dbf", CrossingsLayout(), dir.path());
    table.Open();
    struct Row {
        const char* planshet;
        double tkg;
        double tkgtg;
        const char* different;
    };
    // Three of the numbers have more than eight decimals, so they are rounded when stored. The
    // comparison below therefore takes its expected values from the table and not from these rows.
    const Row rows[] = {
        {"М-37-120-А", 48210.5, 0.1, "за пределом допуска"},
        {"Ёлка ъ", -1.0 / 3.0, 123456.78901234, ""},
        {"plain", 1.0 / 512, -0.000000015, "ok"},
    };
    for (const auto& r : rows) {
        table.Append();
        table.FieldByName("PLANSHET").SetText(r.planshet);
        table.FieldByName("TKG").SetNumber(r.tkg);
        table.FieldByName("TKGTG").SetNumber(r.tkgtg);
        table.FieldByName("DIFFERENT").SetText(r.different);
        table.Post();
    }
    table.Flush();  // open still: the file must already be whole

    std::ostringstream expected;
    for (table.First(); !table.Eof(); table.Next()) {
        bool first = true;
        for (const auto& field : table.Fields()) {
            if (!first) expected << '|';
            first = false;
            if (field->IsNull()) continue;
            if (field->Kind() == FieldKind::Text) {
                expected << field->AsText();
            } else {
                char text[64];
                // Seventeen significant digits are enough to tell any two doubles apart, so equal
                // texts mean equal values.
                std::snprintf(text, sizeof text, "%.17g", field->AsNumber());
                // Python's repr is the shortest text that reads back: compare values instead.
                expected << "#" << text;
            }
        }
        expected << '\n';
    }
    std::string actual = ReadWithDbfread(dir / "Cross.dbf");
    // Turn dbfread's numbers into the same %.17g form.
    std::istringstream lines(actual);
    std::ostringstream normalised;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        std::string cell;
        bool first = true;
        int index = 0;
        // getline gives no cell for an empty text after the last bar. In the row whose last field
        // is empty it yields 12 cells for 13 fields, and the loop after this one adds the missing
        // bar.
        while (std::getline(cells, cell, '|')) {
            if (!first) normalised << '|';
            first = false;
            if (!cell.empty() &&
                table.Fields()[static_cast<std::size_t>(index)]->Kind() == FieldKind::Number) {
                char text[64];
                std::snprintf(text, sizeof text, "%.17g", std::strtod(cell.c_str(), nullptr));
                normalised << "#" << text;
            } else {
                normalised << cell;
            }
            ++index;
        }
        for (; index < static_cast<int>(table.Fields().size()); ++index) normalised << '|';
        normalised << '\n';
    }
    EXPECT_EQ(normalised.str(), expected.str());
    // Makes sure that the Cyrillic text was really there to compare, as both sides could otherwise
    // agree on its absence.
    EXPECT_NE(expected.str().find("за пределом допуска"), std::string::npos);
}

// The header's record count, read straight from the file.
std::uint32_t HeaderCount(const std::filesystem::path& path) {
    const std::string bytes = test::ReadFileBytes(path);
    // The lowest byte comes first: 64, 156, 0, 0 is 64 + 156 * 256 = 40000. Each byte goes through
    // unsigned char so that a value above 127 is not extended with sign bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[5])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[6])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[7])) << 24;
}

// Appended records that leave the cache before any flush reach the file with the count that
// covers them: a crash then leaves a table whose count is its complete records.
TEST_F(TableFileTest, AppendedRecordsReachTheFileWithTheirCount) {
    Table::CreateFile(dir / "Cross.dbf", CrossingsLayout());
    Table table("Cross.dbf", CrossingsLayout(), dir.path());
    table.Open();
    constexpr int kRecords = 40000;  // 10 MB: more than the cache holds
    for (int i = 0; i < kRecords; ++i) {
        table.Append();
        table.FieldByName("KG").SetNumber(i);
        table.Post();
    }
    // Read while the table is open and before any flush: some records have left the cache and the
    // newest have not, so the count lies between 0 and 40000.
    const std::uint32_t count = HeaderCount(dir / "Cross.dbf");
    const std::uintmax_t size = std::filesystem::file_size(dir / "Cross.dbf");
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, static_cast<std::uint32_t>(kRecords));
    // The records the count promises are all in the file.
    const std::string header = test::ReadFileBytes(dir / "Cross.dbf").substr(0, 12);
    const unsigned headerLength = static_cast<unsigned char>(header[8]) |
                                  static_cast<unsigned>(static_cast<unsigned char>(header[9])) << 8;
    EXPECT_GE(size, headerLength + std::uintmax_t{count} * 255);

    Table reader("Cross.dbf", CrossingsLayout(), dir.path());
    reader.Open();
    EXPECT_EQ(reader.RecordCount(), static_cast<int>(count));
    reader.Last();
    // KG holds each record's index, so the last of count records has count - 1. A last record that
    // had not reached the file would show here.
    EXPECT_EQ(reader.FieldByName("KG").AsNumber(), count - 1.0);
    reader.Close();
    table.Close();
    EXPECT_EQ(HeaderCount(dir / "Cross.dbf"), static_cast<std::uint32_t>(kRecords));
}

TEST_F(TableFileTest, NulIsNotStoredInATextField) {
    Table::CreateFile(dir / "t.dbf", kNameValue);
    Table table("t.dbf", kNameValue, dir.path());
    table.Open();
    table.Append();
    // The length is given because a string built from the bare literal would stop at the first
    // NUL.
    table.FieldByName("NAME").SetText(std::string("ab\0cd\0", 6));
    table.Post();
    EXPECT_EQ(table.FieldByName("NAME").AsText(), "abcd");
    table.Close();
    // The search starts behind the header, 32 * 3 + 1 = 97 bytes for two fields, because the
    // header itself holds NUL bytes.
    EXPECT_EQ(test::ReadFileBytes(dir / "t.dbf").find('\0', 32 * 3 + 1), std::string::npos);
}

// A replacement is seen by nobody until it is committed; abandoned, it leaves the old table and
// no file beside it.
TEST_F(TableFileTest, ReplacementIsPutInPlaceOnlyWhenCommitted) {
    Table::CreateFile(dir / "t.dbf", kNameValue);
    Table table("t.dbf", kNameValue, dir.path());
    table.Open();
    table.Append();
    table.FieldByName("NAME").SetText("old");
    table.Post();
    table.Flush();
    const std::string old = test::ReadFileBytes(dir / "t.dbf");

    // The abandoned round has to come first: it leaves the old table, from which the committed
    // round starts.
    for (const bool commit : {false, true}) {
        table.BeginReplacement();
        EXPECT_TRUE(table.Replacing());
        // While a replacement is under way the table shows only the new records, though the old
        // ones are still in the file. Flush does not change that.
        EXPECT_EQ(table.RecordCount(), 0);
        table.Append();
        table.FieldByName("NAME").SetText("new");
        table.Post();
        table.Flush();
        EXPECT_EQ(test::ReadFileBytes(dir / "t.dbf"), old);
        // Nobody else opens the old table meanwhile.
        Table other("t.dbf", kNameValue, dir.path());
        EXPECT_NE(test::ErrorMessageOf([&] { other.Open(); }), "");
        if (commit) {
            table.CommitReplacement();
        } else {
            table.DropPending();
            EXPECT_EQ(test::ReadFileBytes(dir / "t.dbf"), old);
        }
        EXPECT_FALSE(table.Replacing());
        EXPECT_FALSE(std::filesystem::exists(dir / "t.dbf.kraneol-new"));
        table.Flush();
        EXPECT_EQ(table.RecordCount(), 1);
        EXPECT_EQ(table.FieldByName("NAME").AsText(), commit ? "new" : "old");
    }
    // Another handle can open the table again even though the first has not been closed, so the
    // hold taken for the replacement is gone.
    Table reader("t.dbf", kNameValue, dir.path());
    reader.Open();
    EXPECT_EQ(reader.FieldByName("NAME").AsText(), "new");
}

}  // namespace
}  // namespace kraneol
