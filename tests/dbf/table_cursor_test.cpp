/*
 * Exercises a table's cursor and its pending record: how moving, editing, posting, deleting and
 * refreshing change the position, the end flags and what the fields read. The fixture gives each
 * test an empty t.dbf in its own directory; a test opens it, usually fills it with numbered
 * records, acts on them and compares the values left. Fields read the current record, or the
 * pending one while a record is edited or added. A move stores a pending record if a field was
 * set, while closing drops it. Some tests also check the file's bytes or use a second table on it,
 * after a flush or close.
 */
#include <gtest/gtest.h>

#include <functional>

#include "dbf/dbf.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::TempDir;

// VALUE gives its width as 0 and leaves the choice to the table code: the offsets checked further
// down show 19 bytes for it, so a record takes 1 + 10 + 19 = 30 bytes.
const std::vector<FieldSpec> kLayout = {
    {"NAME", FieldKind::Text, 10},
    {"VALUE", FieldKind::Number, 0},
};

class TableCursorTest : public ::testing::Test {
protected:
    // The table object is built before its file exists, which works because the file is first
    // needed by Open. The tests start with the table closed.
    TableCursorTest() : table("t.dbf", kLayout, dir.path()) {
        Table::CreateFile(dir / "t.dbf", kLayout);
    }

    // Appends and posts records whose VALUE is 1, 2, ... n and NAME "r1", "r2", ...
    void Fill(int n) {
        // Needs an open table. Appending makes the new record current, so the cursor ends on the
        // last one, at RecNo n - 1.
        for (int i = 1; i <= n; ++i) {
            table.Append();
            name().SetText("r" + std::to_string(i));
            value().SetNumber(i);
            table.Post();
        }
    }

    // The VALUE of every visible record, in order (moves the cursor).
    std::vector<double> Values() {
        // The call to First also ends a pending edit, storing it if a field was set, so a test
        // that wants it dropped must cancel before calling this. Afterwards the cursor is past the
        // last record with the end flag set.
        std::vector<double> values;
        for (table.First(); !table.Eof(); table.Next()) values.push_back(value().AsNumber());
        return values;
    }

    // The lookup works on a closed table too, which lets the closed-table test reach the field's
    // own check.
    Field& name() { return table.FieldByName("NAME"); }
    Field& value() { return table.FieldByName("VALUE"); }

    // Must stay above the table: it is built first, to supply the path, and destroyed last, once
    // the table has let go of its file.
    TempDir dir;
    Table table;
};

TEST_F(TableCursorTest, EmptyTableSetsTheEndFlagAtOnce) {
    table.Open();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(table.RecNo(), -1);
    table.First();
    EXPECT_TRUE(table.Eof());
    // The usual reading loop must not run its body even once here, so First has to set the end
    // flag itself.
    int work = 0;
    for (table.First(); !table.Eof(); table.Next()) ++work;
    EXPECT_EQ(work, 0);
    // Without a current record a field reads as null, zero and empty text instead of failing.
    EXPECT_TRUE(value().IsNull());
    EXPECT_EQ(value().AsNumber(), 0.0);
    EXPECT_EQ(value().AsText(), "");
}

TEST_F(TableCursorTest, AppendedRecordsReadBackInOrderAfterReopening) {
    table.Open();
    Fill(3);
    EXPECT_EQ(table.RecordCount(), 3);
    // RecNo counts from 0, so the third record is number 2.
    EXPECT_EQ(table.RecNo(), 2);
    table.Close();
    EXPECT_FALSE(table.Active());
    table.Open();
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(name().AsText(), "r1");
    EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3}));
}

TEST_F(TableCursorTest, NextOnTheLastRecordSetsTheEndFlagAndKeepsIt) {
    table.Open();
    Fill(2);
    table.First();
    table.Next();
    EXPECT_FALSE(table.Eof());
    // The flag tells of an attempt to pass the last record, not of standing on it: with two
    // records the first Next lands on number 1 with the flag clear, the second stays there and
    // sets it.
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(value().AsNumber(), 2.0);
    EXPECT_EQ(table.RecNo(), 1);
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(value().AsNumber(), 2.0);
}

TEST_F(TableCursorTest, PriorLastMoveToAndBof) {
    table.Open();
    Fill(4);
    table.First();
    EXPECT_TRUE(table.Bof());
    table.Prior();
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(value().AsNumber(), 1.0);
    table.Last();
    EXPECT_EQ(value().AsNumber(), 4.0);
    // Last sets the end flag at once, unlike a Next that arrives on the same record; Prior then
    // clears it.
    EXPECT_TRUE(table.Eof());
    EXPECT_FALSE(table.Bof());
    table.Prior();
    EXPECT_EQ(value().AsNumber(), 3.0);
    EXPECT_FALSE(table.Eof());
    table.MoveTo(1);
    EXPECT_EQ(value().AsNumber(), 2.0);
    EXPECT_EQ(table.RecNo(), 1);
    // A row past the end is cut to the last one: 99 becomes 3 with four records.
    table.MoveTo(99);
    EXPECT_EQ(table.RecNo(), 3);
}

TEST_F(TableCursorTest, EveryOperationOnAClosedTableFails) {
    // The name beside each operation is for the trace, since they all must fail with the same
    // message.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"First", [&] { table.First(); }},
        {"Next", [&] { table.Next(); }},
        {"Prior", [&] { table.Prior(); }},
        {"Last", [&] { table.Last(); }},
        {"MoveTo", [&] { table.MoveTo(0); }},
        {"Eof", [&] { (void)table.Eof(); }},
        {"Bof", [&] { (void)table.Bof(); }},
        {"RecNo", [&] { (void)table.RecNo(); }},
        {"RecordCount", [&] { (void)table.RecordCount(); }},
        {"Edit", [&] { table.Edit(); }},
        {"Append", [&] { table.Append(); }},
        {"Post", [&] { table.Post(); }},
        {"Cancel", [&] { table.Cancel(); }},
        {"Delete", [&] { table.Delete(); }},
        {"Refresh", [&] { table.Refresh(); }},
        {"AsNumber", [&] { (void)value().AsNumber(); }},
        {"AsText", [&] { (void)name().AsText(); }},
        {"SetNumber", [&] { value().SetNumber(1); }},
        {"SetText", [&] { name().SetText("x"); }},
        {"TextAt", [&] { (void)table.TextAt(0, name()); }},
    };
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        EXPECT_EQ(test::ErrorMessageOf(operation),
                  "Cannot perform this operation on a closed dataset");
    }
    // Closing, dropping and flushing a closed table do nothing.
    EXPECT_NO_THROW(table.Close());
    EXPECT_NO_THROW(table.DropPending());
    EXPECT_NO_THROW(table.Flush());
}

TEST_F(TableCursorTest, SettersAndPostNeedEditOrInsertMode) {
    table.Open();
    Fill(1);
    // Filling ends with a Post, so the table is in browse mode here and all four calls must be
    // refused.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"SetNumber", [&] { value().SetNumber(1); }},
        {"SetText", [&] { name().SetText("x"); }},
        {"Clear", [&] { value().Clear(); }},
        {"Post", [&] { table.Post(); }},
    };
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        EXPECT_EQ(test::ErrorMessageOf(operation), "Dataset not in edit or insert mode");
    }
}

TEST_F(TableCursorTest, EditPostChangesTheCurrentRecordAndReadsBackBeforePost) {
    table.Open();
    Fill(3);
    table.MoveTo(1);
    table.Edit();
    EXPECT_EQ(table.State(), TableState::Edit);
    value().SetNumber(20.5);
    // Both ways of reading, through the field and by row, already see the pending value.
    EXPECT_EQ(value().AsNumber(), 20.5);
    EXPECT_EQ(table.TextAt(1, value()), "20.5");
    table.Post();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(value().AsNumber(), 20.5);
    EXPECT_EQ(Values(), (std::vector<double>{1, 20.5, 3}));
}

TEST_F(TableCursorTest, CancelDropsThePendingRecord) {
    table.Open();
    Fill(2);
    table.First();
    table.Edit();
    value().SetNumber(100);
    table.Cancel();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(value().AsNumber(), 1.0);

    table.Last();
    table.Append();
    // With two records the new one gets number 2; cancelling returns to number 1, where the cursor
    // stood before.
    EXPECT_EQ(table.RecNo(), 2);
    value().SetNumber(7);
    table.Cancel();
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(value().AsNumber(), 2.0);
    EXPECT_EQ(Values(), (std::vector<double>{1, 2}));
}

TEST_F(TableCursorTest, PendingRecordIsStoredOnlyWhenAFieldWasSet) {
    table.Open();
    Fill(1);

    // append, set one field, move: stored half-filled
    table.Append();
    value().SetNumber(5);
    table.First();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.RecordCount(), 2);
    table.Last();
    EXPECT_EQ(value().AsNumber(), 5.0);
    EXPECT_TRUE(name().IsNull());

    // append and move without setting: nothing stored
    table.Append();
    table.Next();
    EXPECT_EQ(table.RecordCount(), 2);
    table.Append();
    table.First();
    EXPECT_EQ(table.RecordCount(), 2);
    // The second Append drops the first one, in which nothing was set, so the count stays at 2.
    table.Append();
    table.Append();
    EXPECT_EQ(table.RecordCount(), 2);
    table.Cancel();

    // append, set, append: the first is stored before the second starts
    table.Append();
    value().SetNumber(6);
    table.Append();
    EXPECT_EQ(table.RecordCount(), 3);
    table.Cancel();

    // edit, set, next: stored
    table.First();
    table.Edit();
    value().SetNumber(10);
    table.Next();
    // Coming back to the record shows that Next stored the 10 rather than just leaving it.
    table.First();
    EXPECT_EQ(value().AsNumber(), 10.0);

    // MoveTo stores too
    table.Append();
    value().SetNumber(8);
    table.MoveTo(0);
    // The 1 was edited to 10; 5, 6 and 8 were stored by First, Append and MoveTo, without a Post.
    EXPECT_EQ(Values(), (std::vector<double>{10, 5, 6, 8}));
}

TEST_F(TableCursorTest, CloseAndDropPendingDropThePendingRecord) {
    table.Open();
    Fill(1);
    table.Append();
    value().SetNumber(5);
    table.Close();
    table.Open();
    EXPECT_EQ(table.RecordCount(), 1);

    table.Append();
    value().SetNumber(6);
    table.DropPending();
    EXPECT_EQ(table.State(), TableState::Browse);
    // A move would store a pending record with a field set, so an unchanged count shows that
    // nothing was left to store. The Next further down does the same for an edit.
    table.First();
    EXPECT_EQ(table.RecordCount(), 1);

    table.First();
    table.Edit();
    value().SetNumber(9);
    table.DropPending();
    table.Next();
    EXPECT_EQ(Values(), (std::vector<double>{1}));
}

TEST_F(TableCursorTest, EditOnAnEmptyTableStartsANewRecord) {
    table.Open();
    table.Edit();
    // With no record to change, Edit acts as Append does, and Post then adds the first record.
    EXPECT_EQ(table.State(), TableState::Insert);
    value().SetNumber(3);
    table.Post();
    EXPECT_EQ(Values(), (std::vector<double>{3}));
}

TEST_F(TableCursorTest, DeleteHidesTheRecordFromEveryOperation) {
    table.Open();
    Fill(4);
    table.MoveTo(1);
    table.Delete();
    EXPECT_EQ(value().AsNumber(), 3.0);  // the next record becomes current
    // RecNo and RecordCount leave deleted records out: 3 takes over number 1 from the deleted 2.
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.RecordCount(), 3);
    table.Last();
    table.Delete();
    EXPECT_EQ(value().AsNumber(), 3.0);  // the last one: the previous becomes current
    EXPECT_EQ(Values(), (std::vector<double>{1, 3}));
    EXPECT_EQ(table.TextAt(1, value()), "3");
    table.Last();
    table.Prior();
    EXPECT_EQ(value().AsNumber(), 1.0);
    table.Close();

    // Still marked in the file, still invisible after reopening.
    const std::string bytes = test::ReadFileBytes(dir / "t.dbf");
    // The header is 32 bytes, 32 for each of two fields and an end byte, 97 in all. The marks of
    // the second and fourth records are therefore at 97 + 30 = 127 and 97 + 90 = 187.
    const std::size_t header = 32 + 2 * 32 + 1;
    const std::size_t length = 1 + 10 + 19;
    EXPECT_EQ(bytes[header + 1 * length], '*');
    EXPECT_EQ(bytes[header + 3 * length], '*');
    EXPECT_EQ(bytes[header + 0 * length], ' ');
    table.Open();
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(Values(), (std::vector<double>{1, 3}));
    table.MoveTo(1);
    EXPECT_EQ(value().AsNumber(), 3.0);
    table.First();
    table.Delete();
    // After the first deletion the record holding 3 is current, so this one empties the table.
    table.Delete();
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), -1);
    EXPECT_EQ(test::ErrorMessageOf([&] { table.Delete(); }),
              "Cannot perform this operation on an empty dataset");
}

TEST_F(TableCursorTest, DeleteInInsertModeCancels) {
    table.Open();
    Fill(1);
    table.Append();
    value().SetNumber(2);
    // Only the unposted record goes; the posted one before it is not deleted in its place.
    table.Delete();
    EXPECT_EQ(Values(), (std::vector<double>{1}));
}

TEST_F(TableCursorTest, TextAtReadsAnyRowWithoutMovingAndShowsTheNewRecord) {
    table.Open();
    Fill(3);
    table.First();
    EXPECT_EQ(table.TextAt(2, name()), "r3");
    EXPECT_EQ(table.TextAt(2, value()), "3");
    // Rows outside the table give empty text, not an error. The same row 3 shows the new record
    // once one is pending.
    EXPECT_EQ(table.TextAt(3, value()), "");
    EXPECT_EQ(table.TextAt(-1, value()), "");
    EXPECT_EQ(table.RecNo(), 0);
    table.Append();
    value().SetNumber(4);
    EXPECT_EQ(table.TextAt(3, value()), "4");
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(TableCursorTest, RefreshReadsChangesOfAnotherHandleAndKeepsThePosition) {
    table.Open();
    Fill(3);
    // The other handle reads the file, so the three records have to be in it first.
    table.Flush();
    table.MoveTo(1);

    Table other("t.dbf", kLayout, dir.path());
    other.Open();
    other.Last();
    other.Edit();
    other.FieldByName("VALUE").SetNumber(30);
    other.Post();
    other.Append();
    other.FieldByName("VALUE").SetNumber(4);
    other.Post();
    other.Close();

    table.Edit();
    value().SetNumber(99);
    // Refreshing throws away the pending 99 and reads the file again, keeping row 1, whose value
    // is still 2.
    table.Refresh();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(value().AsNumber(), 2.0);
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(Values(), (std::vector<double>{1, 2, 30, 4}));
}

TEST_F(TableCursorTest, FlushLeavesACompleteFileWhileTheTableStaysOpen) {
    table.Open();
    Fill(3);
    table.Flush();
    const std::string bytes = test::ReadFileBytes(dir / "t.dbf");
    const std::size_t header = 32 + 2 * 32 + 1;
    // 97 header bytes, three records of 30 and the end mark make 188. Byte 4 is the low byte of
    // the record count.
    ASSERT_EQ(bytes.size(), header + 3 * 30 + 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 3);
    EXPECT_EQ(bytes.back(), '\x1A');
    Table reader("t.dbf", kLayout, dir.path());
    reader.Open();
    EXPECT_EQ(reader.RecordCount(), 3);
}

TEST_F(TableCursorTest, FieldByNameIgnoresCaseAndReportsAMissingName) {
    // Comparing addresses shows that both spellings lead to the same field object, here on a table
    // that was never opened.
    EXPECT_EQ(&table.FieldByName("value"), &value());
    EXPECT_EQ(test::ErrorMessageOf([&] { table.FieldByName("NOPE"); }), "Field 'NOPE' not found");
}

}  // namespace
}  // namespace kraneol
