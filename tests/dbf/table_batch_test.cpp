#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf.h"
#include "dbf_bytes.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::DbfBytes;
using test::TempDir;

// A table of other writers' number texts over several blocks of the cache: some records
// deleted, some blank, and text that is no number at `garbageAt` when it is set.
DbfBytes ManyForeignNumbers(std::size_t count, std::optional<std::size_t> garbageAt) {
    DbfBytes dbf;
    dbf.fields = {{"V", 'N', 19, 8}, {"D", 'B', 8}, {"T", 'C', 10}};
    const char* texts[] = {"12.50", "1.5E+3", "", "-.5", "0.33333333", "  7", "-1234567.12345678"};
    for (std::size_t i = 0; i < count; ++i) {
        std::string text = texts[i % 7];
        if (garbageAt && i == *garbageAt) text = "12abc";
        const bool deleted = i % 97 == 5;
        dbf.records.push_back(std::string(deleted ? "*" : " ") +
                              std::string(19 - text.size(), ' ') + text +
                              test::LittleEndianDouble(static_cast<double>(i) / 8) + "text      ");
    }
    return dbf;
}

struct Layout {
    TempDir dir;
    Table table;
    explicit Layout(const DbfBytes& bytes,
                    const std::vector<FieldSpec>& fields = {{"V", FieldKind::Number, 0},
                                                            {"D", FieldKind::Number, 0},
                                                            {"T", FieldKind::Text, 8}})
        : table("f.dbf", fields, dir.path()) {
        test::WriteFileBytes(dir / "f.dbf", bytes.Bytes());
        table.Open();
    }
};

// What AsNumber reads of `field` from visible row `row` on, up to `count` rows or the first
// failing read.
std::vector<double> ReadByCursor(Table& table, const Field& field, int row, std::size_t count) {
    std::vector<double> values;
    for (table.MoveTo(row); !table.Eof() && values.size() < count; table.Next()) {
        try {
            values.push_back(field.AsNumber());
        } catch (const Error&) {
            break;
        }
        if (table.RecNo() == table.RecordCount() - 1) break;
    }
    return values;
}

TEST(TableBatchTest, NumbersFromReadWhatAsNumberReadsAndStopBeforeAFieldThatIsNoNumber) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        Layout layout(ManyForeignNumbers(5000, 3210));
        Table& table = layout.table;
        std::optional<HeldNumbers> holding;
        if (held) holding.emplace(table);
        const Field& v = table.FieldByName("V");
        const Field& d = table.FieldByName("D");
        const struct {
            const Field& field;
            int row;
            std::size_t count;
        } cases[] = {
            {v, 0, 6000}, {v, 0, 3}, {v, 1500, 700}, {v, 3100, 500}, {d, 0, 6000}, {d, 4900, 500},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.field.Name() + " from " + std::to_string(c.row));
            std::vector<double> got(c.count, -1);
            got.resize(table.NumbersFrom(c.row, c.field, got));
            const std::vector<double> want = ReadByCursor(table, c.field, c.row, c.count);
            EXPECT_EQ(got, want);
            // Reading again gives the same, from the held values when they are kept.
            std::vector<double> again(c.count, -1);
            again.resize(table.NumbersFrom(c.row, c.field, again));
            EXPECT_EQ(again, want);
        }
        // V stops before the garbage: the rows before it, less the deleted ones.
        std::vector<double> all(6000);
        const std::size_t visibleBefore = 3210 - (3210 / 97 + 1);
        EXPECT_EQ(table.NumbersFrom(0, v, all), visibleBefore);
        EXPECT_EQ(table.NumbersFrom(static_cast<int>(visibleBefore), v, all), 0u);
        // Told apart, a blank field is NaN; the others are read as before.
        std::vector<double> told(6000);
        ASSERT_EQ(table.NumbersFrom(0, v, told, std::nan("")), visibleBefore);
        table.First();
        for (std::size_t row = 0; row < visibleBefore; ++row, table.Next()) {
            ASSERT_EQ(std::isnan(told[row]), v.IsNull()) << row;
            if (!v.IsNull()) {
                ASSERT_EQ(told[row], all[row]) << row;
            }
        }
        EXPECT_EQ(table.NumbersFrom(table.RecordCount(), v, all), 0u);
        table.First();
        table.Edit();
        EXPECT_EQ(table.NumbersFrom(0, v, all), 0u) << "only while browsing";
        table.Cancel();
    }
}

// Several fields read at once read what AsNumber reads of each, up to the first record of which
// one is not a number: two number fields that stop at different records (the first read again
// after the second is held), a field of another kind among them.
TEST(TableBatchTest, NumbersFromSeveralFieldsStopAtTheFirstRecordOfWhichOneIsNoNumber) {
    DbfBytes dbf;
    dbf.fields = {{"A", 'N', 12, 3}, {"B", 'N', 8, 0}, {"T", 'C', 4}};
    for (std::size_t i = 0; i < 4000; ++i) {
        const std::string a = i == 2900 ? "x" : i % 11 == 0 ? "" : std::to_string(i) + ".125";
        const std::string b = i == 1300 ? "1-2" : std::to_string(static_cast<int>(i) - 2000);
        dbf.records.push_back(dbf.Record({a, b, "t"}, i % 89 == 3));
    }
    const std::vector<FieldSpec> kFields = {
        {"A", FieldKind::Number, 0}, {"B", FieldKind::Number, 0}, {"T", FieldKind::Text, 4}};
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        const struct {
            std::vector<const char*> fields;
            int row;
            std::size_t limit;
        } cases[] = {
            {{"A", "B"}, 0, 5000},  {{"B", "A"}, 0, 5000},      {{"A", "B"}, 1400, 5000},
            {{"A", "B"}, 100, 700}, {{"A", "T", "B"}, 0, 5000}, {{"T", "A"}, 0, 5000},
            {{"A"}, 2000, 5000},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.fields.front()) + "... from " + std::to_string(c.row));
            // Through the cursor: a record is read while every field of it reads as a number.
            Layout alone(dbf, kFields);
            Table& byCursor = alone.table;
            std::vector<std::vector<double>> want(c.fields.size());
            std::size_t count = 0;
            for (byCursor.MoveTo(c.row); count < c.limit && !byCursor.Eof(); byCursor.Next()) {
                std::vector<double> values;
                try {
                    for (const char* name : c.fields) {
                        const Field& field = byCursor.FieldByName(name);
                        if (field.Kind() != FieldKind::Number) break;
                        values.push_back(field.IsNull() ? -7.0 : field.AsNumber());
                    }
                } catch (const Error&) {
                }
                if (values.size() < c.fields.size()) break;
                for (std::size_t j = 0; j < values.size(); ++j) want[j].push_back(values[j]);
                ++count;
                if (byCursor.RecNo() == byCursor.RecordCount() - 1) break;
            }
            // At once.
            Layout together(dbf, kFields);
            std::optional<HeldNumbers> holdingTogether;
            if (held) holdingTogether.emplace(together.table);
            std::vector<std::vector<double>> got(c.fields.size(),
                                                 std::vector<double>(c.limit, -1.0));
            std::vector<NumberColumn> columns;
            for (std::size_t j = 0; j < c.fields.size(); ++j)
                columns.push_back({&together.table.FieldByName(c.fields[j]), got[j], -7.0});
            EXPECT_EQ(together.table.NumbersFrom(c.row, columns), count);
            EXPECT_EQ(together.table.NumbersFrom(c.row, columns), count) << "again";
            for (std::size_t j = 0; j < c.fields.size(); ++j) {
                got[j].resize(count);
                EXPECT_EQ(got[j], want[j]) << c.fields[j];
            }
        }
    }
}

// Formatted apart and stored, or appended, values and texts make the same file and read the same
// as set one at a time.
TEST(TableBatchTest, StoringFormattedFieldsIsEditSetNumberAndPost) {
    const auto run = [](bool formatted, bool held) {
        Layout layout(ManyForeignNumbers(3000, std::nullopt));
        Table& table = layout.table;
        std::optional<HeldNumbers> holding;
        if (held) holding.emplace(table);
        Field& v = table.FieldByName("V");
        Field& d = table.FieldByName("D");
        std::vector<std::string> reads;
        Field& t = table.FieldByName("T");
        const auto store = [&](double a, double b, std::string_view text) {
            if (!formatted) {
                table.Edit();
                v.SetNumber(a);
                d.SetNumber(b);
                t.SetText(text);
                table.Post();
                return;
            }
            std::string tBytes(t.Width(), '\0');
            t.FormatText(text, tBytes.data());
            std::string vBytes(v.Width(), '\0'), dBytes(d.Width(), '\0');
            const FormattedField numbers[] = {{&v, vBytes.data(), v.FormatNumber(a, vBytes.data())},
                                              {&d, dBytes.data(), d.FormatNumber(b, dBytes.data())},
                                              {&t, tBytes.data()}};
            table.StoreFormatted(numbers);
        };
        int i = 0;
        for (table.First(); !table.Eof(); table.Next(), ++i) {
            if (i % 3 == 0) store(1.0 / (i + 3), -i * 0.1, "лист 100-03-1");
            if (i % 3 == 1) store(123456789.123456789 + i, 1e300, std::string("a\0b", 3));
            reads.push_back(v.AsText() + " " + d.AsText() + " " + t.AsText());
        }
        table.Append();
        store(-0.000000004, 2.5, "");
        // Appended with V alone set, the others blank, over more than a block of the cache
        // (256 KB: some 6,900 records of 38 bytes).
        for (int k = 0; k < 8000; ++k) {
            const double a = k * 0.25 - 100;
            // A pending edit is stored first, and a pending new record with nothing set dropped.
            if (k == 0) {
                table.First();
                table.Edit();
                v.SetNumber(77.5);
            }
            if (k == 1) table.Append();
            if (!formatted) {
                table.Append();
                v.SetNumber(a);
                table.Post();
            } else {
                std::string vBytes(v.Width(), '\0');
                const FormattedField number[] = {
                    {&v, vBytes.data(), v.FormatNumber(a, vBytes.data())}};
                table.AppendFormatted(number);
            }
            reads.push_back(v.AsText() + " " + d.AsText() + " " + t.AsText() + " at " +
                            std::to_string(table.RecNo()) + " of " +
                            std::to_string(table.RecordCount()) + " " +
                            std::to_string(table.Bof()) + std::to_string(table.Eof()));
        }
        table.Cancel();
        table.Next();
        reads.push_back("after Next: " + std::to_string(table.Eof()));
        table.Flush();
        for (table.First(); !table.Eof(); table.Next())
            reads.push_back(v.AsText() + " " + d.AsText() + " " + std::to_string(d.IsNull()));
        reads.push_back(test::ReadFileBytes(layout.dir / "f.dbf"));
        return reads;
    };
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        EXPECT_EQ(run(true, held), run(false, held));
    }
}

TEST(TableBatchTest, FormattingANumberThatDoesNotFitFailsAsSettingIt) {
    Layout layout(ManyForeignNumbers(3, std::nullopt));
    Field& v = layout.table.FieldByName("V");
    std::string bytes(v.Width(), '\0');
    const std::string formatting =
        test::ErrorMessageOf([&] { v.FormatNumber(1e15, bytes.data()); });
    layout.table.Edit();
    EXPECT_EQ(formatting, test::ErrorMessageOf([&] { v.SetNumber(1e15); }));
    EXPECT_EQ(formatting, "Value 1E15 does not fit field 'V' (N 19.8)");
}

}  // namespace
}  // namespace kraneol
