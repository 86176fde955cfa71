#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "dbf_bytes.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::DbfBytes;
using test::TempDir;

// A FoxPro table: V N(19,8) with the texts of other writers and garbage, D a binary double.
DbfBytes ForeignNumbers() {
    DbfBytes dbf;
    dbf.version = 0x30;
    dbf.backlink = 263;
    dbf.fields = {{"V", 'N', 19, 8}, {"D", 'B', 8}};
    const std::pair<std::string, double> records[] = {
        {"  12.50", 0.1},  {"1.5E+3", -2.5}, {"", 1e300},         {"12abc", 0.0},
        {"*******", 7.25}, {"-.5", -0.0},    {"0.33333333", 3.0},
    };
    for (const auto& [text, binary] : records)
        dbf.records.push_back(" " + std::string(19 - text.size(), ' ') + text +
                              test::LittleEndianDouble(binary));
    return dbf;
}

// What a run of reads and writes saw, each read as its value or its failure, the directory
// taken out of the messages.
class Observer {
public:
    Observer(Table& table, const std::filesystem::path& dir) : table_(table), dir_(dir.string()) {}

    void ReadAll() {
        for (const auto& field : table_.Fields()) {
            Note([&] { return field->IsNull() ? "null" : "value"; });
            Note([&] { return std::to_string(field->AsNumber()); });
            Note([&] { return field->AsText(); });
            Note([&] { return std::to_string(field->AsInteger()); });
        }
    }
    void Pass() {
        for (table_.First(); !table_.Eof(); table_.Next()) ReadAll();
    }
    std::vector<std::string> seen;

private:
    void Note(const std::function<std::string()>& read) {
        try {
            seen.push_back(read());
        } catch (const Error& e) {
            std::string message = e.what();
            if (const auto at = message.find(dir_); at != std::string::npos)
                message.replace(at, dir_.size(), "<dir>");
            seen.push_back("! " + message);
        }
    }
    Table& table_;
    std::string dir_;
};

// Reads and writes a command could make: passes, edits, a cancel, an append, a delete.
std::vector<std::string> ReadsAndWrites(bool held) {
    TempDir dir;
    test::WriteFileBytes(dir / "f.dbf", ForeignNumbers().Bytes());
    Table table("f.dbf", {{"V", FieldKind::Number, 0}, {"D", FieldKind::Number, 0}}, dir.path());
    table.Open();
    std::optional<HeldNumbers> holding;
    if (held) holding.emplace(table);
    Observer observe(table, dir.path());
    Field& v = table.FieldByName("V");
    Field& d = table.FieldByName("D");

    observe.Pass();
    observe.Pass();
    int record = 0;
    for (table.First(); !table.Eof(); table.Next(), ++record) {
        table.Edit();
        observe.ReadAll();
        if (record % 3 == 0) v.SetNumber(1.0 / (record + 3));
        if (record % 3 == 1) v.Clear();
        if (record % 2 == 0) d.SetText("2.75");
        observe.ReadAll();
        if (record == 4)
            table.Cancel();
        else
            table.Post();
        observe.ReadAll();
    }
    table.Append();
    observe.ReadAll();
    v.SetNumber(-123.456789012);
    observe.ReadAll();
    table.Post();
    observe.Pass();
    table.MoveTo(1);
    table.Delete();
    observe.Pass();
    table.Refresh();
    observe.Pass();
    return observe.seen;
}

// Holding the numbers changes no value read and no failure: a field that is not a number fails
// every read, at the same record, with the table, the record and the field.
TEST(HeldNumbersTest, ReadsAndFailuresAreThoseOfATableThatHoldsNothing) {
    const std::vector<std::string> plain = ReadsAndWrites(false);
    const std::vector<std::string> held = ReadsAndWrites(true);
    ASSERT_EQ(held.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(held[i], plain[i]) << "read " << i;
    const std::string table = PathText(std::filesystem::path("<dir>") / "f.dbf");
    EXPECT_NE(std::find(plain.begin(), plain.end(),
                        "! " + table + ", record 4, field 'V': '12abc' is not a number"),
              plain.end());
}

// A held table still sees what another program wrote once it reads the file afresh.
TEST(HeldNumbersTest, RefreshReadsTheFileAfresh) {
    TempDir dir;
    const std::vector<FieldSpec> layout = {{"V", FieldKind::Number, 0}};
    Table::CreateFile(dir / "t.dbf", layout);
    Table table("t.dbf", layout, dir.path());
    table.Open();
    table.Append();
    table.FieldByName("V").SetNumber(1);
    table.Post();
    table.Flush();
    const HeldNumbers held(table);
    EXPECT_EQ(table.FieldByName("V").AsNumber(), 1.0);

    Table other("t.dbf", layout, dir.path());
    other.Open();
    other.Edit();
    other.FieldByName("V").SetNumber(2);
    other.Post();
    other.Close();

    table.Refresh();
    EXPECT_EQ(table.FieldByName("V").AsNumber(), 2.0);
}

}  // namespace
}  // namespace kraneol
