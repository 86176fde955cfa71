#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::TempDir;

// The layout names the fields a test needs from the file. Widths are used when a file is created;
// a fixture may store other widths.
const std::vector<FieldSpec> kNameValue = {{"NAME", FieldKind::Text, 10},
                                           {"VALUE", FieldKind::Number, 0}};

class TableFileTest : public ::testing::Test {
protected:
    // Copies a fixture into the temporary directory (the tests may write to it).
    std::filesystem::path Fixture(const std::string& name) {
        // The copy fails if the target already exists, so a test can fetch a given fixture just
        // once.
        const auto target = dir / name;
        std::filesystem::copy_file(test::FixturePath("dbf/" + name), target);
        return target;
    }
    TempDir dir;
};

// The reason is the part of the message after the path; the same text must follow whether opening
// or emptying was tried.
struct BrokenCase {
    const char* file;
    const char* reason;
};

TEST_F(TableFileTest, BrokenFilesFailTheOpeningWithTheirReason) {
    // The lengths must add up. A header holds 32 bytes, 32 per field and an end byte, and 57
    // leaves 24 for the fields, less than one. A record is a deletion byte plus its fields, so 21
    // stands for 20 bytes of fields.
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
        // A failed opening leaves the table closed, which the next step needs, since Empty refuses
        // an open one.
        EXPECT_FALSE(table.Active());
        EXPECT_EQ(test::ErrorMessageOf([&] { table.Empty(); }),
                  "Cannot empty table " + path.string() + ": " + c.reason);
    }
}

TEST_F(TableFileTest, MissingFileOrDirectoryIsNamed) {
    Table table("Cross.dbf", kNameValue, dir.path());
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Open(); }),
              "Cannot open table " + (dir / "Cross.dbf").string() + ": no such file");
    // The new directory applies to the next opening. A missing directory is reported just like a
    // missing file.
    table.SetDirectory(dir / "nowhere");
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Open(); }),
              "Cannot open table " + (dir / "nowhere" / "Cross.dbf").string() + ": no such file");
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Empty(); }),
              "Cannot empty table " + (dir / "nowhere" / "Cross.dbf").string() + ": no such file");
}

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
    // Two records of 21 bytes follow the 97 header bytes, so the appended one starts at 139 with a
    // blank deletion mark before its text. The end mark comes after the third, at 160.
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
    // The file holds code page 866, while AsText returns the text converted, so it compares equal
    // to a literal in this source.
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
    // The deleted record is left out of both the count and the walk.
    EXPECT_EQ(table.RecordCount(), 2);
    // Numbers are formatted by std::to_string, which writes six decimals for a floating value:
    // 2.75 becomes 2.750000. The last column reaches the largest 32-bit integer.
    std::vector<std::string> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back(table.FieldByName("NAME").AsText() + " " +
                       std::to_string(table.FieldByName("D").AsNumber()) + " " +
                       std::to_string(table.FieldByName("N").AsInteger()));
    EXPECT_EQ(rows, (std::vector<std::string>{"alpha 2.750000 -12", "beta -0.001000 2147483647"}));
}

TEST_F(TableFileTest, EmptyingRemovesEveryRecordAndKeepsTheLayout) {
    Table::CreateFile(dir / "t.dbf", kNameValue);
    // The bytes of the newly created file are the measure for the emptied one.
    const std::string created = test::ReadFileBytes(dir / "t.dbf");
    Table table("t.dbf", kNameValue, dir.path());
    table.Open();
    for (int i = 0; i < 5; ++i) {
        table.Append();
        table.FieldByName("VALUE").SetNumber(i);
        table.Post();
    }
    // Empty insists on a closed table; EmptyAndReopen closes it first and opens it again
    // afterwards.
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Empty(); }),
              "Cannot perform this operation on an open dataset");
    table.EmptyAndReopen();
    EXPECT_TRUE(table.Active());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecordCount(), 0);
    table.Close();
    const std::string emptied = test::ReadFileBytes(dir / "t.dbf");
    ASSERT_EQ(emptied.size(), created.size());
    // The first four bytes are left out because they hold the version and the date of the last
    // update, which may differ. The rest, record count included, must be as it was at creation.
    EXPECT_EQ(emptied.substr(4), created.substr(4));
}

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
    // The table closes itself before emptying, so its own handle is not in the way; the holder's
    // is. The failure comes before the reopening, which is why the table stays closed.
    EXPECT_EQ(test::ErrorMessageOf([&] { table.EmptyAndReopen(); }),
              "Cannot empty table " + (dir / "t.dbf").string() + ": it is open in another program");
    EXPECT_FALSE(table.Active());  // stays closed
    EXPECT_EQ(holder.RecordCount(), 1);

    holder.Close();
    // The same call works from the closed state the failure left, once the holder is gone.
    table.EmptyAndReopen();
    EXPECT_EQ(table.RecordCount(), 0);
}

// Random damage to a good file: opening either fails with an error or reads every record.
TEST_F(TableFileTest, DamagedFilesNeverCrashTheReader) {
    const std::string good = test::ReadFileBytes(test::FixturePath("dbf/foxpro_backlink.dbf"));
    const std::string cyrillic = test::ReadFileBytes(test::FixturePath("dbf/cp866.dbf"));
    // A fixed seed repeats the same damage in each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    int opened = 0;
    for (int round = 0; round < 1000; ++round) {
        std::string bytes = round % 2 == 0 ? good : cyrillic;
        const int damage = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < damage; ++i) {
            // Damage falls in the first 120 bytes, where the header and field descriptions are,
            // since those steer how the rest is read.
            const std::size_t at = random() % std::min<std::size_t>(bytes.size(), 120);
            bytes[at] = static_cast<char>(random() % 256);
        }
        // About one round in four also cuts the file, to anything from 0 bytes to one less than
        // its size.
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        test::WriteFileBytes(dir / "d.dbf", bytes);
        // An empty layout asks for no field by name, so opening is not refused merely because
        // damage changed a name.
        std::vector<FieldSpec> fields;
        Table table("d.dbf", fields, dir.path());
        try {
            table.Open();
        } catch (const Error&) {
            // An Error is an accepted outcome. Another kind of exception would leave the loop and
            // fail the test.
            continue;
        }
        ++opened;
        for (table.First(); !table.Eof(); table.Next()) (void)table.RecNo();
        (void)table.RecordCount();
        table.Close();
    }
    // If every damaged file were refused, the reading loop would never have run.
    EXPECT_GT(opened, 0);
}

// Inputs the fuzzer (fuzz/table_fuzzer.cpp) found, kept as it shrank them: garbage reads as a
// blank value, a replacement character or an error, never as a value the program cannot hold.
TEST_F(TableFileTest, FuzzerFindingsReadAsBlankOrFail) {
    // The .cpg file beside the table names its encoding, so both must be in place before the
    // opening.
    Fixture("utf8_invalid_bytes.cpg");
    Fixture("utf8_invalid_bytes.dbf");
    Table utf8("utf8_invalid_bytes.dbf", kNameValue, dir.path());
    utf8.Open();
    // A count larger than the file can hold gives way to the records that are there.
    EXPECT_EQ(utf8.RecordCount(), 1);  // the header counts 45317
    EXPECT_EQ(utf8.FieldByName("NAME").AsText(), "one ++++\uFFFD");
    EXPECT_EQ(utf8.TextAt(0, utf8.FieldByName("NAME")), "one ++++\uFFFD");
    // NUL bytes around a line feed: not a number.
    EXPECT_EQ(test::ErrorMessageOf([&] { (void)utf8.FieldByName("VALUE").IsNull(); }),
              (dir / "utf8_invalid_bytes.dbf").string() +
                  ", record 1, field 'VALUE': '\n' is not "
                  "a number");

    Fixture("text_number_overflow.dbf");
    Table overflow("text_number_overflow.dbf", kNameValue, dir.path());
    overflow.Open();
    Field& name = overflow.FieldByName("NAME");
    EXPECT_EQ(name.AsText(), "   1e2222");
    // The text itself reads normally. As a number, 1e2222 would fit an 80-bit value but is far
    // beyond a double's limit of about 1.8E308, so both conversions fail instead of giving
    // infinity.
    EXPECT_EQ(test::ErrorMessageOf([&] { (void)name.AsNumber(); }), kOverflow);
    EXPECT_EQ(test::ErrorMessageOf([&] { (void)name.AsInteger(); }), kOverflow);

    Fixture("binary_not_finite.dbf");
    Table binary("binary_not_finite.dbf",
                 {{"NAME", FieldKind::Text, 6}, {"D", FieldKind::Number, 0}}, dir.path());
    binary.Open();
    std::vector<std::string> rows;
    for (binary.First(); !binary.Eof(); binary.Next()) {
        Field& d = binary.FieldByName("D");
        // A stored NaN or infinity reads as null, with empty text and zero. The 2.5 in the last
        // record shows that an ordinary value still comes through; as an integer it gives 2, so
        // the half is not rounded up.
        rows.push_back(binary.FieldByName("NAME").AsText() + " " + (d.IsNull() ? "null" : "set") +
                       " '" + d.AsText() + "' " + std::to_string(d.AsNumber()) + " " +
                       std::to_string(d.AsInteger()));
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{"nan null '' 0.000000 0", "inf null '' 0.000000 0",
                                        "-inf null '' 0.000000 0", "half set '2.5' 2.500000 2"}));
}

TEST_F(TableFileTest, NulIsNotStoredInATextField) {
    Table::CreateFile(dir / "t.dbf", kNameValue);
    Table table("t.dbf", kNameValue, dir.path());
    table.Open();
    table.Append();
    // The explicit length of 6 is what brings the NUL bytes into the string; without it the text
    // would end after "ab".
    table.FieldByName("NAME").SetText(std::string("ab\0cd\0", 6));
    table.Post();
    EXPECT_EQ(table.FieldByName("NAME").AsText(), "abcd");
    table.Close();
    // The search starts at 97, the first byte after the header, because a header normally has NUL
    // bytes of its own.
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

    // Dropping comes first, so the committing round also shows that a dropped replacement leaves a
    // table that can be replaced again.
    for (const bool commit : {false, true}) {
        table.BeginReplacement();
        EXPECT_TRUE(table.Replacing());
        // From here on the table object works on the new file, which starts without records.
        EXPECT_EQ(table.RecordCount(), 0);
        table.Append();
        table.FieldByName("NAME").SetText("new");
        table.Post();
        table.Flush();
        // The flush went to the new file; the bytes under the table's name are untouched.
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
        // Writing must still work once the replacement is over, on whichever file is now in place.
        table.Flush();
        EXPECT_EQ(table.RecordCount(), 1);
        EXPECT_EQ(table.FieldByName("NAME").AsText(), commit ? "new" : "old");
    }
    Table reader("t.dbf", kNameValue, dir.path());
    reader.Open();
    EXPECT_EQ(reader.FieldByName("NAME").AsText(), "new");
}

// The names in a table's NAME field, in record order; "absent" when there is no such file.
std::string NamesIn(const std::filesystem::path& dir, const std::string& file) {
    // "absent" keeps a missing file apart from an empty table, which gives an empty string.
    if (!std::filesystem::exists(dir / file)) return "absent";
    Table table(file, kNameValue, dir);
    // A separate table object shows what is on disk, not what the caller's table holds in memory.
    // It cannot open a table that is being replaced, so callers finish or drop the replacement
    // before asking for that name.
    table.Open();
    std::string names;
    for (table.First(); !table.Eof(); table.Next())
        names += table.FieldByName("NAME").AsText() + ";";
    return names;
}

// The flush makes the record visible to NamesIn, which reads through another handle. During a
// replacement the record goes into the new file.
void AppendName(Table& table, const std::string& name) {
    table.Append();
    table.FieldByName("NAME").SetText(name);
    table.Post();
    table.Flush();
}

// A new table t.dbf in `dir` that keeps what its replacements replace as t.bak, open, holding one
// record named `name`.
std::unique_ptr<Table> KeepingTable(const std::filesystem::path& dir, const std::string& name) {
    Table::CreateFile(dir / "t.dbf", kNameValue);
    auto table = std::make_unique<Table>("t.dbf", kNameValue, dir);
    // The kept name is taken within the table's own directory. Setting it creates no file; t.bak
    // first appears with a replacement.
    table->KeepReplacedAs("t.bak");
    table->Open();
    AppendName(*table, name);
    return table;
}

// Every replacement keeps the table it replaced under the kept name; a swap exchanges the two,
// and a second swap undoes it. No file is left beside them.
TEST_F(TableFileTest, ReplacementKeepsTheReplacedTableAndASwapUndoesIt) {
    const auto kept = KeepingTable(dir.path(), "first");
    Table& table = *kept;
    EXPECT_EQ(NamesIn(dir.path(), "t.bak"), "absent");

    table.BeginReplacement();
    AppendName(table, "second");
    AppendName(table, "third");
    table.CommitReplacement();
    EXPECT_EQ(NamesIn(dir.path(), "t.dbf"), "second;third;");
    EXPECT_EQ(NamesIn(dir.path(), "t.bak"), "first;");

    table.EmptyAndReopen();
    EXPECT_EQ(table.RecordCount(), 0);
    // Emptying counts as a replacement, and one earlier table is kept: "second" and "third" take
    // the place of "first", which is gone.
    EXPECT_EQ(NamesIn(dir.path(), "t.bak"), "second;third;");
    EXPECT_EQ(table.KeptRecordCount(), 2);

    table.Close();
    // The table is already empty here, so an empty table is now kept and the two records are lost.
    table.Empty();
    EXPECT_EQ(NamesIn(dir.path(), "t.bak"), "");
    table.Open();

    // A dropped replacement keeps nothing.
    AppendName(table, "fourth");
    table.BeginReplacement();
    AppendName(table, "never");
    table.DropPending();
    EXPECT_EQ(NamesIn(dir.path(), "t.bak"), "");

    // The current table holds "fourth" and the kept one nothing, so the exchange gives 0 records
    // here and "fourth;" in t.bak. The second swap turns both round again.
    table.SwapWithKept();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(NamesIn(dir.path(), "t.bak"), "fourth;");
    table.SwapWithKept();
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("NAME").AsText(), "fourth");
    EXPECT_EQ(NamesIn(dir.path(), "t.bak"), "");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().string().ends_with(".kraneol-new")) << entry.path();
}

// A swap that cannot happen changes nothing and says why: no kept table, a kept table of another
// layout, a table another program holds.
TEST_F(TableFileTest, SwapThatCannotHappenLeavesBothTables) {
    const auto mine = KeepingTable(dir.path(), "mine");
    Table& table = *mine;
    EXPECT_EQ(test::ErrorMessageOf([&] { table.SwapWithKept(); }),
              "Cannot open table " + (dir / "t.bak").string() + ": no such file");
    EXPECT_EQ(NamesIn(dir.path(), "t.dbf"), "mine;");

    Table::CreateFile(dir / "t.bak", {{"OTHER", FieldKind::Text, 5}});
    // The kept table's layout is checked as part of the swap, and a mismatch leaves the current
    // table open.
    EXPECT_EQ(test::ErrorMessageOf([&] { table.SwapWithKept(); }), "Field 'NAME' not found");
    EXPECT_TRUE(table.Active());

    // Creating the file again overwrites the one with the wrong layout, so the other handle is the
    // one obstacle left.
    Table::CreateFile(dir / "t.bak", kNameValue);
    Table other("t.dbf", kNameValue, dir.path());
    other.Open();
    EXPECT_EQ(
        test::ErrorMessageOf([&] { table.SwapWithKept(); }),
        "Cannot restore table " + (dir / "t.dbf").string() + ": it is open in another program");
    other.Close();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(NamesIn(dir.path(), "t.dbf"), "mine;");
    EXPECT_EQ(NamesIn(dir.path(), "t.bak"), "");
}

// A replacement killed on a file system without hard links, between moving the table aside and
// putting the new one in its place, leaves no table file: the swap gives the table moved aside its
// name again and leaves the kept one.
TEST_F(TableFileTest, SwapAfterAnInterruptedMoveRestoresTheTableMovedAside) {
    { const auto kept = KeepingTable(dir.path(), "kept"); }
    // The table was closed at the end of its block, since some systems refuse to rename an open
    // file. Its record "kept" now stands for an earlier replaced table.
    std::filesystem::rename(dir / "t.dbf", dir / "t.bak");
    { const auto old = KeepingTable(dir.path(), "old"); }
    // This is the name a table has while it is moved aside. With the rename t.dbf is missing, as
    // after the interruption.
    std::filesystem::rename(dir / "t.dbf", dir / "t.bak.kraneol-new");

    Table table("t.dbf", kNameValue, dir.path());
    table.KeepReplacedAs("t.bak");
    // The table is not opened beforehand, because its file is missing. The swap puts the file back
    // and opens it; the kept table is not exchanged this time.
    table.SwapWithKept();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(NamesIn(dir.path(), "t.dbf"), "old;");
    EXPECT_EQ(NamesIn(dir.path(), "t.bak"), "kept;");
    EXPECT_FALSE(std::filesystem::exists(dir / "t.bak.kraneol-new"));
}

// A keeping replacement or a swap that fails at any of its file operations leaves both names as
// they were: the old table under its name, the kept one under its own, nothing beside them.
TEST_F(TableFileTest, KeepingReplacementOrSwapFailingAnywhereLeavesBothAsTheyWere) {
    for (const bool swap : {false, true}) {
        // Each round fails one operation later than the last, until a round finishes before its
        // fault is due. If a commit took five operations, rounds 1 to 5 would fail and round 6
        // would succeed and end the loop.
        for (std::uint64_t nth = 1;; ++nth) {
            SCOPED_TRACE((swap ? "swap at " : "replacement at ") + std::to_string(nth));
            // A new directory in each round keeps the leftovers of a failed one from affecting the
            // next.
            test::TempDir here;
            Table::CreateFile(here / "t.bak", kNameValue);
            {
                Table kept("t.bak", kNameValue, here.path());
                kept.Open();
                AppendName(kept, "kept");
            }
            const auto old = KeepingTable(here.path(), "old");
            Table& table = *old;
            // The new file is filled before the fault is armed, so the operations counted are
            // those of the commit alone.
            if (!swap) {
                table.BeginReplacement();
                AppendName(table, "new");
            }
            FileFaults::Arm(FileFaults::Kind::FailWrite, nth);
            const std::string message = test::ErrorMessageOf([&] {
                if (swap)
                    table.SwapWithKept();
                else
                    table.CommitReplacement();
            });
            // Reaching the nth operation means the fault was hit. This has to be known before the
            // checks, which expect opposite results for the two outcomes.
            const bool reached = FileFaults::Writes() >= nth;
            FileFaults::Disarm();
            const std::string now = NamesIn(here.path(), "t.dbf");
            const std::string kept = NamesIn(here.path(), "t.bak");
            if (!reached) {
                EXPECT_EQ(message, "");
                // Without a fault the old table ends up as the kept one either way; the name t.dbf
                // then holds the earlier kept table after a swap, or the new one after a commit.
                EXPECT_EQ(now, swap ? "kept;" : "new;");
                EXPECT_EQ(kept, "old;");
                break;
            }
            EXPECT_NE(message.find("injected fault"), std::string::npos) << message;
            // NamesIn can open the table here, so the failed attempt has also let go of its hold
            // on it.
            EXPECT_EQ(now, "old;");
            EXPECT_EQ(kept, "kept;");
            EXPECT_TRUE(table.Active());
            for (const auto& entry : std::filesystem::directory_iterator(here.path()))
                EXPECT_FALSE(entry.path().string().ends_with(".kraneol-new")) << entry.path();
        }
    }
}

// A table that is a symbolic link keeps its link: the file it leads to is replaced, beside
// itself, and read through the link afterwards.
TEST_F(TableFileTest, ReplacementThroughASymbolicLinkKeepsTheLink) {
    std::filesystem::create_directory(dir / "real");
    Table::CreateFile(dir / "real" / "t.dbf", kNameValue);
    std::error_code ec;
    // A relative target is resolved from the directory of the link, so it leads to real/t.dbf
    // under the temporary directory.
    std::filesystem::create_symlink(std::filesystem::path("real") / "t.dbf", dir / "t.dbf", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    Table table("t.dbf", kNameValue, dir.path());
    table.Open();
    table.Append();
    table.FieldByName("NAME").SetText("old");
    table.Post();
    // The order matters for the counts: the replacement leaves one record, which the emptying then
    // has to remove.
    for (const bool byEmptying : {false, true}) {
        SCOPED_TRACE(byEmptying ? "Empty" : "BeginReplacement");
        if (byEmptying) {
            table.Close();
            table.Empty();
            table.Open();
            EXPECT_EQ(table.RecordCount(), 0);
        } else {
            table.BeginReplacement();
            table.Append();
            table.FieldByName("NAME").SetText("new");
            table.Post();
            table.CommitReplacement();
        }
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "t.dbf"));
        EXPECT_FALSE(std::filesystem::exists(dir / "t.dbf.kraneol-new"));
        EXPECT_FALSE(std::filesystem::exists(dir / "real" / "t.dbf.kraneol-new"));
        // The reader goes to the real file directly, so a replacement that had landed beside the
        // link would not be seen here.
        Table reader("t.dbf", kNameValue, dir / "real");
        // Closing writes what is still held in memory and frees the file for the reader.
        table.Close();
        reader.Open();
        EXPECT_EQ(reader.RecordCount(), byEmptying ? 0 : 1);
        if (!byEmptying) {
            EXPECT_EQ(reader.FieldByName("NAME").AsText(), "new");
        }
        reader.Close();
        table.Open();
    }
}

// Two writers of one file that does not exist yet (no old file to hold) each write a private
// new file: neither truncates nor writes into the other's, and the name holds the whole content
// of the one that renamed last.
TEST_F(TableFileTest, PrivateNewFilesOfTwoWritersNeverMix) {
    const auto target = dir / "report.txt";
    FileReplacement first(target, FileReplacement::NewFile::Private);
    FileReplacement second(target, FileReplacement::NewFile::Private);
    EXPECT_FALSE(first.HoldTarget("create file"));
    EXPECT_FALSE(second.HoldTarget("create file"));
    OsFile& a = first.CreateNew();
    a.WriteAt(0, "first writer, a longer text", 27);
    OsFile& b = second.CreateNew();
    EXPECT_NE(first.NewPath(), second.NewPath());
    b.WriteAt(0, "second", 6);
    a.WriteAt(27, "!", 1);
    first.Commit();
    EXPECT_EQ(test::ReadFileBytes(target), "first writer, a longer text!");
    second.Commit();
    EXPECT_EQ(test::ReadFileBytes(target), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

#ifndef _WIN32
// The private new files that killed writers leave go with the next replacement of their target:
// those of processes that have ended, never one a running process holds, nor another target's.
TEST_F(TableFileTest, NewFilesOfKilledWritersGoWithTheNextReplacement) {
    // A target not there yet: no writer holds it, so two may write at once.
    const auto target = dir / "levelled.xyz";
    std::vector<std::filesystem::path> killed;
    for (int k = 0; k < 3; ++k) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = fork();
        if (child == 0) {
            FileReplacement replacement(target, FileReplacement::NewFile::Private);
            replacement.HoldTarget("create file");
            replacement.CreateNew().WriteAt(0, "half a file", 11);
            const std::string name = replacement.NewPath().string();
            (void)!::write(pipe[1], name.data(), name.size());
            std::_Exit(FileFaults::kStopStatus);  // as a kill: nothing cleaned up
        }
        ::close(pipe[1]);
        char name[4096] = {};
        (void)!::read(pipe[0], name, sizeof name - 1);
        ::close(pipe[0]);
        int status = 0;
        waitpid(child, &status, 0);
        killed.emplace_back(name);
        // Each writer removed the file of the one killed before it.
        ASSERT_TRUE(std::filesystem::exists(killed.back()));
        if (k > 0) {
            EXPECT_FALSE(std::filesystem::exists(killed[k - 1]));
        }
    }
    // A killed writer of another file, and a writer of this process that is still at work.
    auto otherTarget = killed.back().string();
    otherTarget.replace(otherTarget.find("levelled.xyz"), 12, "other.xyz");
    std::filesystem::copy_file(killed.back(), otherTarget);
    FileReplacement running(target, FileReplacement::NewFile::Private);
    running.HoldTarget("create file");
    running.CreateNew().WriteAt(0, "in progress", 11);

    FileReplacement next(target, FileReplacement::NewFile::Private);
    next.HoldTarget("create file");
    next.CreateNew().WriteAt(0, "new", 3);
    next.Commit();
    EXPECT_EQ(test::ReadFileBytes(target), "new");
    for (const auto& path : killed) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::exists(running.NewPath()));
    EXPECT_TRUE(std::filesystem::exists(otherTarget));
    running.Commit();
    EXPECT_EQ(test::ReadFileBytes(target), "in progress");
}
#endif

// A full disk is told as such, naming the file the write went to.
TEST_F(TableFileTest, FullDiskIsToldWithTheFile) {
    Table::CreateFile(dir / "t.dbf", kNameValue);
    Table table("t.dbf", kNameValue, dir.path());
    table.Open();
    table.Append();
    table.FieldByName("NAME").SetText("new");
    table.Post();
    // The disk counts as full from the first write on. Arming after the Post makes it a write of
    // Flush that fails.
    FileFaults::Arm(FileFaults::Kind::DiskFullFrom, 1);
    std::string message;
    std::filesystem::path full;
    // The exception is caught here by type because its path is checked as well as its message.
    try {
        table.Flush();
    } catch (const DiskFullError& e) {
        message = e.what();
        full = e.path();
    }
    // Disarmed before the table is destroyed, so that closing it does not run into the same fault.
    FileFaults::Disarm();
    EXPECT_EQ(message, "Cannot write " + (dir / "t.dbf").string() + ": the disk is full");
    EXPECT_EQ(full, dir / "t.dbf");
}

// A replacement that cannot be put in place names the table in UTF-8, a Cyrillic folder
// included, whatever the system's narrow code page; the old table stays.
TEST_F(TableFileTest, FailedReplacementNamesACyrillicFolderWhole) {
    const auto folder = dir.path() / PathFromText("Съёмка");
    std::filesystem::create_directory(folder);
    Table::CreateFile(folder / "t.dbf", kNameValue);
    Table table("t.dbf", kNameValue, folder);
    table.Open();
    const std::string expected =
        "Cannot replace " + PathText(folder / "t.dbf") + ": injected fault";
    bool named = false;
    // The failing operation moves on by one each round, as in the test of keeping replacements,
    // but on the same table, so each failure must leave it fit for another try.
    for (std::uint64_t nth = 1;; ++nth) {
        table.BeginReplacement();
        table.Append();
        table.FieldByName("NAME").SetText("new");
        table.Post();
        FileFaults::Arm(FileFaults::Kind::FailWrite, nth);
        const std::string message = test::ErrorMessageOf([&] { table.CommitReplacement(); });
        const bool reached = FileFaults::Writes() >= nth;
        FileFaults::Disarm();
        if (!reached) break;
        // Not every operation fails under this message, so the others are passed over and the flag
        // records that it was seen at least once.
        if (message.rfind("Cannot replace ", 0) == 0) {
            EXPECT_EQ(message, expected);
            named = true;
        }
        // A failed commit leaves the replacement to be dropped. The table then reads its old file
        // again, which has no records, and a new replacement can begin.
        table.DropPending();
        EXPECT_EQ(table.RecordCount(), 0) << nth;
    }
    EXPECT_TRUE(named);
    // The last round committed, so the one record written in it is now the table's content.
    EXPECT_EQ(table.RecordCount(), 1);
}

}  // namespace
}  // namespace kraneol
