#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "data/survey_tables.h"
#include "dbf/dbf.h"
#include "test_support.h"

// The table engine on the crossings' own layout (Cross.dbf).
namespace kraneol {
namespace {

using test::TempDir;

class TableFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

// Cross.dbf's record is 255 bytes: twenty thousand of them span more blocks than the cache
// holds, so changed and appended records must survive being written back and read again.
TEST_F(TableFileTest, ManyRecordsSurviveTheBlockCache) {
    Table::CreateFile(dir / "Cross.dbf", CrossingsLayout());
    Table table("Cross.dbf", CrossingsLayout(), dir.path());
    table.Open();
    constexpr int kCount = 20000;
    Field& number = table.FieldByName("NUMBER");
    Field& planshet = table.FieldByName("PLANSHET");
    Field& tkg = table.FieldByName("TKG");
    for (int i = 0; i < kCount; ++i) {
        table.Append();
        number.SetNumber(i);
        planshet.SetText("Лист " + std::to_string(i));
        tkg.SetNumber(i * 0.25);
        table.Post();
    }
    EXPECT_EQ(table.RecordCount(), kCount);
    int seen = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        if (seen % 7 == 0) {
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
        while (expected == 3 || expected == 10000 || expected == 15000 || expected == kCount - 1)
            ++expected;
        const double wanted = expected % 7 == 0 ? -expected : expected * 0.25;
        if (number.AsInteger() != expected || tkg.AsNumber() != wanted ||
            planshet.AsText() != "Лист " + std::to_string(expected))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(table.TextAt(15000, number), "15003");  // records 3, 10000, 15000 gone before it
    const auto size = std::filesystem::file_size(dir / "Cross.dbf");
    EXPECT_EQ(size, 32u + 13 * 32 + 1 + static_cast<std::uintmax_t>(kCount) * 255 + 1);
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
    EXPECT_NE(expected.str().find("за пределом допуска"), std::string::npos);
}

// The header's record count, read straight from the file.
std::uint32_t HeaderCount(const std::filesystem::path& path) {
    const std::string bytes = test::ReadFileBytes(path);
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
    EXPECT_EQ(reader.FieldByName("KG").AsNumber(), count - 1.0);
    reader.Close();
    table.Close();
    EXPECT_EQ(HeaderCount(dir / "Cross.dbf"), static_cast<std::uint32_t>(kRecords));
}

}  // namespace
}  // namespace kraneol
