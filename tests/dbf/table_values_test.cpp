/*
 * Exercises field values on their way between the typed accessors and the bytes of a DBF file. One
 * fixture creates a table through Table::CreateFile and checks rounding, cutting and parsing; the
 * other writes hand-built byte images and opens them as tables from other programs, with their own
 * types, widths and code pages. A test sets a value in an appended or edited record, often reads
 * it back before Post, and compares file bytes after Flush or Close has written them. Expected
 * errors are compared by their whole message.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "dbf/dbf.h"
#include "dbf_bytes.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::DbfBytes;
using test::TempDir;

// Gives the double nearest to a decimal literal, with a point as separator whatever the locale.
// Text that does not parse leaves the result at 0.
double FromText(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Strips blanks alone, so a NUL or another stray byte in a padded field stays and fails the
// comparison.
std::string Trim(std::string text) {
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A table in Kraneol's own layout: PLANSHET C(25), VALUE N(19,8), DIFFERENT C(20).
class TableValuesTest : public ::testing::Test {
protected:
    // The table object is built before its file exists, which works because it touches the file at
    // Open; CreateFile must therefore come before Open. kLayout is static, so it is ready for the
    // initializer list.
    TableValuesTest() : table("v.dbf", kLayout, dir.path()) {
        Table::CreateFile(dir / "v.dbf", kLayout);
        table.Open();
    }

    // The bytes of field (offset, length) in the first record of the file, after a flush.
    std::string FileField(int offset, int length) {
        // Without the flush a posted record might not have reached the file yet.
        table.Flush();
        const std::string bytes = test::ReadFileBytes(dir / "v.dbf");
        // 32 bytes of file header, 32 for each field and one terminator: 32 + 32 * 3 + 1 = 129. A
        // record starts with its deletion flag, so offset 0 is that flag and PLANSHET begins at
        // offset 1.
        const std::size_t header = 32 + 32 * kLayout.size() + 1;
        return bytes.substr(header + static_cast<std::size_t>(offset),
                            static_cast<std::size_t>(length));
    }

    static inline const std::vector<FieldSpec> kLayout = {
        {"PLANSHET", FieldKind::Text, 25},
        {"VALUE", FieldKind::Number, 0},
        {"DIFFERENT", FieldKind::Text, 20},
    };
    // The deletion flag and the 25 bytes of PLANSHET come first, so VALUE starts at 26 and
    // DIFFERENT, after 19 more bytes, at 45.
    static constexpr int kValueOffset = 1 + 25;

    // These look the field up by name on each call, so a test can close and reopen the table
    // without keeping a reference across it.
    Field& planshet() { return table.FieldByName("PLANSHET"); }
    Field& value() { return table.FieldByName("VALUE"); }
    Field& different() { return table.FieldByName("DIFFERENT"); }

    // Must stay declared before the table: the table's constructor takes the path from it, and
    // members are destroyed in reverse order, so the table goes first.
    TempDir dir;
    Table table;
};

// A number never set differs from a stored zero: the accessors give 0, 0 and "", but IsNull is
// true and the file holds 19 blanks.
TEST_F(TableValuesTest, BlankNumberReadsAsZeroAndAsTheEmptyText) {
    table.Append();
    planshet().SetText("x");
    table.Post();
    EXPECT_TRUE(value().IsNull());
    EXPECT_EQ(value().AsNumber(), 0.0);
    EXPECT_EQ(value().AsInteger(), 0);
    EXPECT_EQ(value().AsText(), "");
    EXPECT_EQ(FileField(kValueOffset, 19), std::string(19, ' '));

    // Both ways to blank a number again, Clear and an empty text, must undo a value set in the
    // same edit, before any Post.
    table.Edit();
    value().SetNumber(4);
    EXPECT_FALSE(value().IsNull());
    value().Clear();
    EXPECT_TRUE(value().IsNull());
    value().SetNumber(4);
    value().SetText("");
    EXPECT_TRUE(value().IsNull());
}

// One literal serves both checks: it is compared with the file's bytes as it stands and, parsed by
// FromText, with what the accessors return.
struct RoundingCase {
    double value;
    const char* fileText;  // what the N(19,8) field holds, without its leading blanks
};

TEST_F(TableValuesTest, NumberIsRoundedToTheFieldsDecimalsAtOnce) {
    // The longest text here, 1234567890.12345672, takes 10 digits, the point and 8 decimals,
    // exactly the 19 characters of the field. 5/512 is 0.009765625, another exact tie, and keeps
    // the even 2.
    const RoundingCase cases[] = {
        {0.1, "0.10000000"},
        {2.0 / 3.0, "0.66666667"},
        {1.0 / 512, "0.00195312"},  // 0.001953125 exactly: a tie, to the even digit
        {3.0 / 512, "0.00585938"},  // 0.005859375 exactly: a tie, to the even digit
        {5.0 / 512, "0.00976562"},
        {1234567890.123456789, "1234567890.12345672"},  // 1234567890.12345671653...
        {-0.000000015, "-0.00000001"},                  // -1.49999999999999986...E-8
        {-2.5e-9, "0.00000000"},                        // rounds to zero: no minus sign
        {999999999.5, "999999999.50000000"},
        {-123.456, "-123.45600000"},
        {0.0, "0.00000000"},
    };
    table.Append();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileText);
        const double stored = FromText(c.fileText);
        value().SetNumber(c.value);
        EXPECT_EQ(value().AsNumber(), stored);  // before the post, as the file will give it
        EXPECT_EQ(value().AsText(), GeneralText(stored));
        // The value must not change on Post: the rounding was done when it was set, so the same
        // number is read before and after.
        table.Post();
        EXPECT_EQ(value().AsNumber(), stored);
        EXPECT_EQ(Trim(FileField(kValueOffset, 19)), c.fileText);
        // Opens the same record for the next case. The first case runs in the appended record and
        // the others rewrite it, so FileField, which reads the first record, sees the current
        // case.
        table.Edit();
    }
}

// The width counts sign and point, so N(19,8) leaves 10 integer digits to a positive number and 9
// to a negative one. -999999999.99999999 is refused because the nearest double is -1000000000,
// whose text needs 20 characters.
TEST_F(TableValuesTest, NumberThatDoesNotFitFailsAndLeavesTheField) {
    const double cases[] = {
        12345678901.0,
        -1000000000.0,  // "-1000000000.00000000" is 20 characters
        -999999999.99999999,
        1e300,
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    table.Append();
    value().SetNumber(1.5);
    for (double c : cases) {
        SCOPED_TRACE(c);
        const std::string message = test::ErrorMessageOf([&] { value().SetNumber(c); });
        EXPECT_EQ(message, "Value " + GeneralText(c) + " does not fit field 'VALUE' (N 19.8)");
        // A refused value must leave the previous one and the insert under way, so that the caller
        // can set another value and go on.
        EXPECT_EQ(value().AsNumber(), 1.5);
        EXPECT_EQ(table.State(), TableState::Insert);
    }
    // Spells the number out, so the wording is also checked without the help of GeneralText.
    EXPECT_EQ(test::ErrorMessageOf([&] { value().SetNumber(12345678901.0); }),
              "Value 12345678901 does not fit field 'VALUE' (N 19.8)");
    // The largest whole number that fits: "9999999999.00000000" is exactly 19 characters.
    value().SetNumber(9999999999.0);
    EXPECT_EQ(value().AsNumber(), 9999999999.0);
}

// Blanks around a number are ignored, and the empty text clears the field, but a text of blanks
// alone is an error. A failed SetText keeps the value set before it, here 3.
TEST_F(TableValuesTest, NumberSetAsTextIsParsedOrFailsNamingTheField) {
    table.Append();
    value().SetText("12.5");
    EXPECT_EQ(value().AsNumber(), 12.5);
    value().SetText(" 7 ");
    EXPECT_EQ(value().AsNumber(), 7.0);
    EXPECT_EQ(value().AsText(), "7");
    value().SetText("");
    EXPECT_TRUE(value().IsNull());
    value().SetNumber(3);
    EXPECT_EQ(test::ErrorMessageOf([&] { value().SetText("12a"); }),
              "'12a' is not a valid floating point value for field 'VALUE'");
    EXPECT_EQ(test::ErrorMessageOf([&] { value().SetText(" "); }),
              "' ' is not a valid floating point value for field 'VALUE'");
    EXPECT_EQ(value().AsNumber(), 3.0);
}

TEST_F(TableValuesTest, FileKeepsThePointWhateverTheUsersSeparator) {
    table.SetNumberFormat({','});
    table.Append();
    value().SetText("12,5");
    // Both results are taken while the comma is in force and compared after the point is back. The
    // point is not accepted as a second separator: "1.5" fails.
    const std::string shown = value().AsText();
    const std::string refused = test::ErrorMessageOf([&] { value().SetText("1.5"); });
    table.SetNumberFormat({'.'});
    EXPECT_EQ(shown, "12,5");
    EXPECT_EQ(refused, "'1.5' is not a valid floating point value for field 'VALUE'");
    table.Post();
    // The text given with a comma ends in the file with a point and the field's eight decimals.
    EXPECT_EQ(Trim(FileField(kValueOffset, 19)), "12.50000000");
}

TEST_F(TableValuesTest, AsIntegerRoundsHalfToEven) {
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 2.49999999 has exactly the
    // eight decimals the field keeps; were it rounded to fewer on the way, it would become a tie
    // or more.
    const std::pair<double, std::int64_t> cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.49999999, 2}, {7.0, 7}, {-0.4, 0},
    };
    table.Append();
    for (const auto& [v, expected] : cases) {
        SCOPED_TRACE(v);
        value().SetNumber(v);
        EXPECT_EQ(value().AsInteger(), expected);
    }
}

TEST_F(TableValuesTest, TextIsCutToTheFieldsWidthInCharacters) {
    // The 30 letters are 60 bytes in UTF-8, so a cut counted in bytes would leave 12 letters
    // instead of 25.
    const std::string thirty = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭ";  // 30 Cyrillic letters
    const std::string first25 = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШ";
    table.Append();
    planshet().SetText(thirty);
    different().SetText("за пределом допуска");
    EXPECT_EQ(planshet().AsText(), first25);
    table.Post();
    // Reopening makes the next reads come from the file rather than from the record just edited.
    table.Close();
    table.Open();
    EXPECT_EQ(planshet().AsText(), first25);
    EXPECT_EQ(different().AsText(), "за пределом допуска");
    // Stored in cp1251, one byte a letter.
    EXPECT_EQ(FileField(1, 3), "\xC0\xC1\xC2");
    // The text has 19 letters and blanks, one byte each in cp1251, so one blank pads it to the
    // width of 20.
    EXPECT_EQ(
        FileField(kValueOffset + 19, 20),
        std::string("\xE7\xE0 \xEF\xF0\xE5\xE4\xE5\xEB\xEE\xEC \xE4\xEE\xEF\xF3\xF1\xEA\xE0") +
            " ");
}

// Plain ASCII text is stored byte for byte; a letter beyond ASCII after it is still converted.
TEST_F(TableValuesTest, AsciiTextIsCutToTheWidthAndALetterAfterItIsConverted) {
    // The last two cases stand on either side of the width. After a to y the letter Ж is character
    // 26 and is dropped; after a to x it is character 25 and is stored as the byte C6.
    const struct {
        std::string text;
        std::string bytes;  // the 25 bytes of PLANSHET in the file
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxy"},
        {"100-03-1", "100-03-1" + std::string(17, ' ')},
        {"100-03-1 лист", "100-03-1 \xEB\xE8\xF1\xF2" + std::string(12, ' ')},
        {"abcdefghijklmnopqrstuvwxyЖ", "abcdefghijklmnopqrstuvwxy"},
        {"abcdefghijklmnopqrstuvwxЖ", "abcdefghijklmnopqrstuvwx\xC6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The table starts without records, so the first round relies on Edit to provide one.
        // Later rounds rewrite that same record, which is the one FileField reads.
        table.First();
        table.Edit();
        planshet().SetText(c.text);
        table.Post();
        table.Flush();
        EXPECT_EQ(FileField(1, 25), c.bytes);
    }
}

// The trailing blanks are gone before any Post, since in the file they could not be told from the
// padding. For the same reason an empty text reads as null.
TEST_F(TableValuesTest, TextKeepsLeadingBlanksAndDropsTrailingOnes) {
    table.Append();
    planshet().SetText("  a b  ");
    EXPECT_EQ(planshet().AsText(), "  a b");
    planshet().SetText("");
    EXPECT_TRUE(planshet().IsNull());
}

// A character that cannot be stored gives one question mark, not one for each of its UTF-8 bytes:
// each CJK letter is three bytes and becomes a single mark. The replacement shows at once, without
// a Post.
TEST_F(TableValuesTest, CharacterTheCodePageCannotHoldIsStoredAsQuestionMark) {
    table.Append();
    planshet().SetText("日本x\xFF€");  // two CJK letters, a stray byte, the euro (0x88 in cp1251)
    EXPECT_EQ(planshet().AsText(), "??x?€");
}

// The number passes through text both ways: SetNumber stores its general text and AsNumber parses
// that text again.
TEST_F(TableValuesTest, TextFieldOfANumberIsItsGeneralText) {
    table.Append();
    planshet().SetNumber(2.5);
    EXPECT_EQ(planshet().AsText(), GeneralText(2.5));
    EXPECT_EQ(planshet().AsNumber(), 2.5);
}

// A text field read as a number holds a value as a 64-bit place does: one beyond its range is
// an overflow, never an infinite value.
TEST_F(TableValuesTest, TextFieldReadAsANumberBeyondTheRangeOverflows) {
    // 1E308 lies below the largest double, about 1.8E308, and must still read; 1E309 is the first
    // power of ten beyond it. The integer read has to fail in the same way instead of converting
    // an infinite value.
    table.Append();
    planshet().SetText("1E308");
    EXPECT_EQ(planshet().AsNumber(), 1e308);
    for (const char* text : {"1E309", "-2E400", "1e499"}) {
        SCOPED_TRACE(text);
        planshet().SetText(text);
        EXPECT_EQ(test::ErrorMessageOf([&] { (void)planshet().AsNumber(); }), kOverflow);
        EXPECT_EQ(test::ErrorMessageOf([&] { (void)planshet().AsInteger(); }), kOverflow);
    }
}

// Files written by other programs: their own types, widths, code pages.
class ForeignTableTest : public ::testing::Test {
protected:
    // Tests that call this in a loop keep their Table inside the loop body, so the previous one is
    // destroyed before the file is written again.
    void Write(const DbfBytes& dbf, const std::string& name = "f.dbf") {
        test::WriteFileBytes(dir / name, dbf.Bytes());
    }
    // f.dbf with one text field NAME of `length` bytes and a record per text, `cpg` (when not
    // empty) in f.cpg beside it; the table binds NAME with the width of 25. The header's language
    // driver is cp1252's unless given.
    std::unique_ptr<Table> NameTable(int length, const std::vector<std::string>& texts,
                                     const std::string& cpg, std::uint8_t languageDriver = 0x57) {
        DbfBytes dbf;
        dbf.languageDriver = languageDriver;
        dbf.fields = {{"NAME", 'C', length}};
        for (const auto& text : texts) dbf.records.push_back(dbf.Record({text}));
        Write(dbf);
        // With an empty `cpg` no such file is written here, which leaves the choice of code page
        // to the header's language driver.
        if (!cpg.empty()) test::WriteFileBytes(dir / "f.cpg", cpg);
        // The table is returned closed, so that a test can set its expectations on Open itself.
        return std::make_unique<Table>(
            "f.dbf", std::vector<FieldSpec>{{"NAME", FieldKind::Text, 25}}, dir.path());
    }
    TempDir dir;
};

TEST_F(ForeignTableTest, FurtherFieldsAreKeptUntouchedAndBlankInAppendedRecords) {
    DbfBytes dbf;
    // EXTRA, WHEN and FLAG are not bound by the table below, and the two bound fields are listed
    // there in another order than in the file: binding goes by name, not by position.
    dbf.fields = {{"EXTRA", 'C', 5},
                  {"VALUE", 'N', 10, 2},
                  {"WHEN", 'D', 8},
                  {"FLAG", 'L', 1},
                  {"NAME", 'C', 6}};
    dbf.records = {dbf.Record({"keep1", "1.50", "20240315", "T", "ab"}),
                   dbf.Record({"keep2", "2.00", "20240316", "F", "cd"})};
    Write(dbf);
    Table table("f.dbf", {{"NAME", FieldKind::Text, 25}, {"VALUE", FieldKind::Number, 0}},
                dir.path());
    table.Open();
    EXPECT_EQ(table.FieldByName("VALUE").AsNumber(), 1.5);
    table.Edit();
    table.FieldByName("VALUE").SetNumber(1.005);  // a little below 1.005: 1.00
    // The file's width of 6 decides, not the 25 of the binding, so "longer" is stored.
    table.FieldByName("NAME").SetText("longer than six");
    table.Post();
    table.Append();
    table.FieldByName("VALUE").SetNumber(-3);
    table.Post();
    table.Close();

    // The expected file is built from the same description with new records: the edited one keeps
    // its unbound fields, and the appended one has blanks wherever nothing was set.
    dbf.records = {dbf.Record({"keep1", "1.00", "20240315", "T", "longer"}),
                   dbf.Record({"keep2", "2.00", "20240316", "F", "cd"}),
                   dbf.Record({"", "-3.00", "", "", ""})};
    const std::string written = test::ReadFileBytes(dir / "f.dbf");
    const std::string expected = dbf.Bytes();
    // The header's date and count are the program's; everything else byte for byte.
    ASSERT_EQ(written.size(), expected.size());
    // Byte 4 is the first past the version and the three date bytes. The record count follows it,
    // so the comparison covers the count of 3 as well.
    EXPECT_EQ(written.substr(4), expected.substr(4));
}

struct BindCase {
    char type;
    int length;
    int decimals;
    FieldKind kind;
    const char* message;  // "" when it binds
};

TEST_F(ForeignTableTest, FieldObjectsBindOnlyToFittingTypes) {
    // Number binds to N, F, B and I, Text to C alone. A pair that does not fit fails at Open and
    // not at the first read.
    const BindCase cases[] = {
        {'N', 10, 2, FieldKind::Number, ""},
        {'F', 20, 4, FieldKind::Number, ""},
        {'B', 8, 0, FieldKind::Number, ""},
        {'I', 4, 0, FieldKind::Number, ""},
        {'C', 10, 0, FieldKind::Text, ""},
        {'C', 10, 0, FieldKind::Number,
         "Type mismatch for field 'X', expecting: Float actual: String"},
        {'D', 8, 0, FieldKind::Number,
         "Type mismatch for field 'X', expecting: Float actual: Date"},
        {'L', 1, 0, FieldKind::Text,
         "Type mismatch for field 'X', expecting: String actual: Boolean"},
        {'M', 10, 0, FieldKind::Text,
         "Type mismatch for field 'X', expecting: String actual: Memo"},
        {'N', 10, 0, FieldKind::Text,
         "Type mismatch for field 'X', expecting: String actual: Float"},
        {'I', 4, 0, FieldKind::Text,
         "Type mismatch for field 'X', expecting: String actual: Integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " " + c.message);
        DbfBytes dbf;
        dbf.version = 0x30;
        dbf.fields = {{"X", c.type, c.length, c.decimals}};
        Write(dbf);
        Table table("f.dbf", {{"X", c.kind, 10}}, dir.path());
        const std::string message = test::ErrorMessageOf([&] { table.Open(); });
        EXPECT_EQ(message, c.message);
        // `*c.message` is the terminating zero when no error is expected, so the table must be
        // active exactly in the cases that bind.
        EXPECT_EQ(table.Active(), !*c.message);
    }
}

// The first field binds and the second is missing; the opening must still fail as a whole and
// leave the table closed.
TEST_F(ForeignTableTest, MissingFieldFailsTheOpening) {
    DbfBytes dbf;
    dbf.fields = {{"TKG", 'N', 19, 8}};
    Write(dbf);
    Table table("f.dbf", {{"TKG", FieldKind::Number, 0}, {"TG", FieldKind::Number, 0}}, dir.path());
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Open(); }), "Field 'TG' not found");
    EXPECT_FALSE(table.Active());
}

TEST_F(ForeignTableTest, BinaryDoubleAndIntegerFieldsOfFoxPro) {
    DbfBytes dbf;
    dbf.version = 0x30;
    dbf.backlink = 263;
    dbf.languageDriver = 0x03;
    dbf.fields = {{"D", 'B', 8}, {"N", 'I', 4}, {"NAME", 'C', 4}};
    // Put together by hand because two of the fields are raw binary. The leading blank is the
    // deletion flag of a live record, which makes a record of 1 + 8 + 4 + 4 = 17 bytes.
    dbf.records = {" " + test::LittleEndianDouble(0.1) + test::LittleEndianInt32(-7) + "abcd"};
    Write(dbf);
    Table table(
        "f.dbf",
        {{"D", FieldKind::Number, 0}, {"N", FieldKind::Number, 0}, {"NAME", FieldKind::Text, 4}},
        dir.path());
    table.Open();
    // These references follow the current record: after the Append below they read and write the
    // new one.
    Field& d = table.FieldByName("D");
    Field& n = table.FieldByName("N");
    EXPECT_EQ(d.AsNumber(), 0.1);
    EXPECT_EQ(n.AsNumber(), -7.0);
    EXPECT_EQ(n.AsText(), "-7");
    EXPECT_EQ(table.FieldByName("NAME").AsText(), "abcd");

    table.Append();  // a new record is zero in binary fields
    EXPECT_EQ(d.AsNumber(), 0.0);
    EXPECT_EQ(n.AsNumber(), 0.0);
    d.SetNumber(1.0 / 3.0);  // kept whole: no decimals to round to
    EXPECT_EQ(d.AsNumber(), 1.0 / 3.0);
    const std::pair<double, double> whole[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2147483647, 2147483647}, {-2147483648.4, -2147483648.0},
    };
    for (const auto& [v, expected] : whole) {
        n.SetNumber(v);
        EXPECT_EQ(n.AsNumber(), expected) << v;
    }
    // 2147483647.5 is a tie that goes to the even 2147483648, one past the largest 32-bit integer,
    // so it is refused although the number given is less than 2147483648.
    for (double v : {2147483648.0, 2147483647.5, -2147483649.0, 1e20}) {
        EXPECT_EQ(test::ErrorMessageOf([&] { n.SetNumber(v); }),
                  "Value " + GeneralText(v) + " does not fit field 'N' (I 4)");
    }
    n.SetNumber(12);
    table.Post();
    table.Close();

    const std::string bytes = test::ReadFileBytes(dir / "f.dbf");
    // 32 + 96 + 1 + 263 = 392, where the first record starts. The appended record follows 17 bytes
    // later, with D at offset 1, N at 9 and NAME at 13.
    const std::size_t header = 32 + 3 * 32 + 1 + 263;
    EXPECT_EQ(bytes.substr(header + 17 + 1, 8), test::LittleEndianDouble(1.0 / 3.0));
    EXPECT_EQ(bytes.substr(header + 17 + 9, 4), test::LittleEndianInt32(12));
    // NAME was never set in the appended record: text starts as blanks, while the binary fields
    // start as zero bytes.
    EXPECT_EQ(bytes.substr(header + 17 + 13, 4), "    ");
}

// A B field holding no finite value is garbage, read as blank like the text of an N field
// that is not a number; what the program stores over it is kept.
TEST_F(ForeignTableTest, BinaryDoubleWithoutAFiniteValueReadsAsBlank) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), -0.0};
    DbfBytes dbf;
    dbf.version = 0x30;
    dbf.backlink = 263;
    dbf.fields = {{"D", 'B', 8}};
    for (double v : values) dbf.records.push_back(" " + test::LittleEndianDouble(v));
    Write(dbf);
    Table table("f.dbf", {{"D", FieldKind::Number, 0}}, dir.path());
    table.Open();
    Field& d = table.FieldByName("D");
    // Three steps leave the table on the fourth record, whose negative zero must count as a value
    // and show as "0" without a sign.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(d.IsNull());
        EXPECT_EQ(d.AsText(), "");
        EXPECT_EQ(d.AsNumber(), 0.0);
        EXPECT_EQ(d.AsInteger(), 0);
        table.Next();
    }
    EXPECT_FALSE(d.IsNull());  // a zero is a value
    EXPECT_EQ(d.AsText(), "0");
    // Back to the NaN record: a value written over garbage must be read again like any other.
    table.First();
    table.Edit();
    d.SetNumber(4.25);
    table.Post();
    EXPECT_EQ(d.AsNumber(), 4.25);
}

// `bytes` is used in both directions: as the stored text to decode, and as what must be written
// when `text` is set.
struct CodePageCase {
    std::uint8_t languageDriver;
    const char* bytes;
    const char* text;
};

TEST_F(ForeignTableTest, LanguageDriverNamesTheCodePage) {
    const CodePageCase cases[] = {
        {0x26, "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},  // cp866
        {0x65, "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
        {0xC9, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},  // cp1251
        {0x57, "caf\xE9", "café"},                     // cp1252
        {0x03, "caf\xE9", "café"},
        {0x00, "caf\xE9", "café"},
        {0x01, "caf\x82", "café"},  // cp437
        {0x02, "caf\x82", "café"},  // cp850
        {0x64, "\xA5", "ą"},        // cp852
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DbfBytes dbf;
        dbf.languageDriver = c.languageDriver;
        dbf.fields = {{"NAME", 'C', 8}};
        dbf.records = {dbf.Record({c.bytes})};
        Write(dbf);
        Table table("f.dbf", {{"NAME", FieldKind::Text, 8}}, dir.path());
        table.Open();
        // The byte E9 reads as é under 0x57, 0x03 and 0x00 alike, so a header that names no code
        // page is read as cp1252.
        EXPECT_EQ(table.FieldByName("NAME").AsText(), c.text);
        // Written back in the same code page.
        table.Append();
        table.FieldByName("NAME").SetText(c.text);
        table.Post();
        table.Close();
        const std::string bytes = test::ReadFileBytes(dir / "f.dbf");
        // The file ends with a one-byte end mark, and NAME is the record's last field, so the 8
        // bytes before the mark are the appended text. substr(1) takes the deletion flag off the
        // expected record.
        EXPECT_EQ(bytes.substr(bytes.size() - 1 - 8, 8), dbf.Record({c.bytes}).substr(1));
    }
}

TEST_F(ForeignTableTest, CpgFileTakesPrecedenceOverTheHeader) {
    // The header says cp1252 throughout, under which these bytes would be other letters. The name
    // is accepted with or without "CP", in either case and with a line end after it.
    const std::pair<const char*, const char*> cases[] = {
        {"1251", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"CP1251\r\n", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"cp866", "\x8F\xE0\xA8\xA2\xA5\xE2"},
        {"UTF-8", "Привет"},
    };
    for (const auto& [cpg, bytes] : cases) {
        SCOPED_TRACE(cpg);
        // The width of 12 is what "Привет" needs in UTF-8, at two bytes a letter.
        const auto table = NameTable(12, {bytes}, cpg);
        table->Open();
        EXPECT_EQ(table->FieldByName("NAME").AsText(), "Привет");
    }
}

TEST_F(ForeignTableTest, Utf8TableCutsByCharactersAndNeverSplitsOne) {
    const auto table = NameTable(7, {}, "UTF-8");
    table->Open();
    table->Append();
    Field& name = table->FieldByName("NAME");
    name.SetText("абвгд");  // 10 bytes: 3 letters fit in 7
    EXPECT_EQ(name.AsText(), "абв");
    // "ab日" takes 5 of the 7 bytes and 本 would need 8. The cut stops there: the x after it would
    // fit but is not moved up.
    name.SetText("ab日本x");
    EXPECT_EQ(name.AsText(), "ab日");
}

// Another writer's single-byte text in a UTF-8 table, or a character cut at the field's end:
// every byte that is not part of a well-formed character reads as U+FFFD.
TEST_F(ForeignTableTest, Utf8TableShowsBrokenBytesAsReplacementCharacters) {
    // One U+FFFD stands for each bad byte, so the length shows how many were broken. The first
    // case fills the 7 bytes exactly: three letters of two bytes and the first half of a fourth.
    const std::pair<std::string, std::string> cases[] = {
        {"абв\xD0", "абв\uFFFD"},                          // "г" cut after its first byte
        {"\xCF\xF0\xE8", "\uFFFD\uFFFD\uFFFD"},            // "При" in cp1251
        {"ok\xFF", "ok\uFFFD"},                            // never a UTF-8 byte
        {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong "/"
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"日本", "日本"},
    };
    std::vector<std::string> texts;
    for (const auto& c : cases) texts.push_back(c.first);
    const auto table = NameTable(7, texts, "UTF-8");
    table->Open();
    Field& name = table->FieldByName("NAME");
    int row = 0;
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(name.AsText(), shown);
        // TextAt counts rows from 0 and must decode just as the field does for the current record,
        // so `row` advances together with Next.
        EXPECT_EQ(table->TextAt(row++, name), shown);
        table->Next();
    }
}

// A .cpg file that names an unknown page is an error even though the header has a usable language
// driver; falling back to it could show wrong letters without notice.
TEST_F(ForeignTableTest, UnknownCodePageInCpgFailsTheOpening) {
    const auto table = NameTable(12, {}, "NO-SUCH-PAGE");
    EXPECT_EQ(test::ErrorMessageOf([&] { table->Open(); }),
              "Cannot open table " + (dir / "f.dbf").string() +
                  ": unknown code page 'NO-SUCH-PAGE' in " + (dir / "f.cpg").string());
}

// The field object allows 25 characters but the file holds 5 bytes, and in cp1251 that is the
// first five letters.
TEST_F(ForeignTableTest, TextFieldNarrowerThanTheFieldObjectKeepsWhatFits) {
    const auto table = NameTable(5, {}, "", 0xC9);
    table->Open();
    table->Append();
    table->FieldByName("NAME").SetText("Привет мир");
    EXPECT_EQ(table->FieldByName("NAME").AsText(), "Приве");
}

// Number texts of other writers read as their values, blanks as blank; a text that is not a
// number (garbage, the asterisks of an overflow, a value beyond the 64-bit range) fails every
// read with the table, the record and the field, instead of reading as a blank (0).
TEST_F(ForeignTableTest, NumberTextsOfOtherWritersAndGarbage) {
    // The second member is either the text shown or the end of the error message, and the loop
    // tells them apart by the words "is not a number". NUL bytes count as blanks: seven of them
    // read as null, and around a line feed they are left out of the message.
    const std::pair<std::string, std::string> cases[] = {
        {"  12.50", "12.5"},
        {"+3", "3"},
        {"-.5", "-0.5"},
        {"1.5E+3", "1500"},
        {"       ", ""},
        {std::string(7, '\0'), ""},
        {"*******", "'*******' is not a number"},
        {"12abc", "'12abc' is not a number"},
        {"-", "'-' is not a number"},
        {".", "'.' is not a number"},
        {"+", "'+' is not a number"},
        {"+-3", "'+-3' is not a number"},
        {"nan", "'nan' is not a number"},
        {"inf", "'inf' is not a number"},
        {"1,5", "'1,5' is not a number"},
        {"1e999", "'1e999' is not a number"},
        {std::string("\0\n\0", 3), "'\n' is not a number"},
    };
    DbfBytes dbf;
    dbf.fields = {{"V", 'N', 7, 2}};
    for (const auto& [text, shown] : cases) dbf.records.push_back(dbf.Record({text}));
    Write(dbf);
    Table table("f.dbf", {{"V", FieldKind::Number, 0}}, dir.path());
    table.Open();
    Field& v = table.FieldByName("V");
    // Messages count records from 1 while TextAt counts from 0, hence the `record - 1` below.
    int record = 1;
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        if (shown.find("is not a number") == std::string::npos) {
            EXPECT_EQ(v.AsText(), shown);
            EXPECT_EQ(v.IsNull(), shown.empty());
        } else {
            const std::string message = (dir / "f.dbf").string() + ", record " +
                                        std::to_string(record) + ", field 'V': " + shown;
            EXPECT_EQ(test::ErrorMessageOf([&] { (void)v.AsText(); }), message);
            EXPECT_EQ(test::ErrorMessageOf([&] { (void)v.AsNumber(); }), message);
            // IsNull fails too: answering true would pass the garbage off as a blank, and false
            // would promise a readable value.
            EXPECT_EQ(test::ErrorMessageOf([&] { (void)v.IsNull(); }), message);
            EXPECT_EQ(test::ErrorMessageOf([&] { (void)table.TextAt(record - 1, v); }), message);
        }
        table.Next();
        ++record;
    }
}

// A header must end where its field list does (or after the backlink of Visual FoxPro): bytes
// between would be fields to a reader that counts them by the header's length.
TEST_F(ForeignTableTest, HeaderLongerThanItsFieldsIsRefused) {
    struct Case {
        std::uint8_t version;
        // Bytes added after the end of the field list, before the first record.
        int extra;
        bool opens;
    };
    // A field description takes 32 bytes, so up to 31 extra bytes cannot hide one: a header of 97
    // + 31 = 128 opens and one of 129 does not. The 263 bytes of the backlink are accepted with
    // version 0x30 but refused with 0x03.
    const Case cases[] = {{0x03, 0, true},   {0x03, 1, true},    {0x03, 31, true},
                          {0x03, 32, false}, {0x03, 263, false}, {0x30, 263, true},
                          {0x30, 0, true},   {0x30, 64, false},  {0x30, 300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " +" + std::to_string(c.extra));
        DbfBytes dbf;
        dbf.version = c.version;
        dbf.backlink = c.extra;
        dbf.fields = {{"NAME", 'C', 4}, {"V", 'N', 6, 1}};
        dbf.records = {dbf.Record({"abcd", "1.5"})};
        Write(dbf);
        Table table("f.dbf", {{"NAME", FieldKind::Text, 4}, {"V", FieldKind::Number, 0}},
                    dir.path());
        if (c.opens) {
            table.Open();
            // Reading the values shows that the records are found by the header's length: with 31
            // extra bytes the first one starts at 128, not at 97.
            EXPECT_EQ(table.FieldByName("NAME").AsText(), "abcd");
            EXPECT_EQ(table.FieldByName("V").AsNumber(), 1.5);
        } else {
            EXPECT_EQ(test::ErrorMessageOf([&] { table.Open(); }),
                      "Cannot open table " + (dir / "f.dbf").string() + ": header length " +
                          std::to_string(32 + 2 * 32 + 1 + c.extra) + " does not match its fields");
        }
    }
}

}  // namespace
}  // namespace kraneol
