/*
 * Checks how BinHours sorts the differences of stored crossings into 24 lists of texts, one for
 * each hour: TKGTG goes to the list of the TIMEKG hour, TGTKG to that of the TIMEG hour. The tests
 * fill a SurveyDatabase of their own, call BinHours with the region variation as text and compare
 * the lists through NonEmptyLists. They also fix what a failed call leaves behind, and that a
 * table of tens of thousands of records still yields its items in table order.
 */
#include "correction/hour_binning.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "survey_database.h"

namespace kraneol {
namespace {

using test::Crossing;
using test::SurveyDatabase;

// Stores the differences directly, with both readings at 0.0, so the lists can match only if
// binning works from the stored TKGTG and TGTKG and not from TKG and TG.
Crossing Difference(double timekg, double timeg, double difference) {
    return Crossing{timekg, 0.0, timeg, 0.0, difference, -difference, difference * difference};
}

using Lists = std::map<int, std::vector<std::string>>;

// Leaves out hours without items, so an expected map names just the hours that received something,
// and a stray item in another hour shows up as an extra key.
Lists NonEmptyLists(const HourLists& hours) {
    Lists lists;
    for (int h = 0; h < kHourCount; ++h)
        if (hours.Count(h) > 0) lists[h] = hours.List(h);
    return lists;
}

// The variation is kept as text because its parsing is under test too. The tolerance is three
// times its value: "18" admits differences smaller than 54 in size.
struct BinningCase {
    const char* name;
    const char* variation;
    std::vector<Crossing> crossings;
    Lists expected;
};

TEST(HourBinning, SortsEachDifferenceWithinTheToleranceIntoTheListOfItsHour) {
    const BinningCase cases[] = {
        {"tolerance is strict: 53.9 in, 54 out",
         "18",
         {Difference(1, 2, 53.9), Difference(3, 4, -53.9), Difference(5, 6, 54),
          Difference(7, 8, -54), Difference(9, 10, 60)},
         {{1, {"53.9"}}, {2, {"-53.9"}}, {3, {"-53.9"}}, {4, {"53.9"}}}},
        {"control line and crossing line hours",
         "18",
         {Difference(9, 10, 5.3)},
         {{9, {"5.3"}}, {10, {"-5.3"}}}},
        {"both readings in one hour, TKGTG first",
         "18",
         {Difference(9, 9, 5.3)},
         {{9, {"5.3", "-5.3"}}}},
        {"hours not whole or outside 0..23 bin nothing",
         "18",
         {Difference(24, -1, 1), Difference(9.5, 23.5, 2), Difference(23, 0, 3)},
         {{23, {"3"}}, {0, {"-3"}}}},
        {"an empty hour is hour 0",
         "18",
         {Crossing{{}, 0.0, 4.0, 0.0, 2.0, -2.0, 4.0}},
         {{0, {"2"}}, {4, {"-2"}}}},
        {"empty differences give empty items within any positive tolerance",
         "0.001",
         {Crossing{6.0, 1.0, 7.0, 2.0, {}, {}, {}}},
         {{6, {""}}, {7, {""}}}},
        {"a tolerance of 0 takes nothing", "0", {Difference(1, 2, 0), Difference(3, 4, 1)}, {}},
        {"a negative region variation takes nothing", "-3", {Difference(1, 2, 0)}, {}},
        {"an empty table, the entry not even read", "abc", {}, {}},
        {"items follow the table order",
         " 1e1 ",
         {Difference(12, 13, 0.25), Difference(13, 12, -7), Difference(12, 13, 30),
          Difference(12, 12, 1E-5)},
         {{12, {"0.25", "7", "1E-5", "-1E-5"}}, {13, {"-0.25", "-7"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyDatabase db;
        for (const auto& crossing : c.crossings) db.Add(crossing);
        HourLists hours;
        // In the last case " 1e1 " reads as 10 despite the blanks, so the tolerance is 30: the
        // difference of exactly 30 stays out, while 0.25, -7 and 1E-5 go in.
        BinHours(db.tables(), hours, c.variation);
        EXPECT_EQ(NonEmptyLists(hours), c.expected);
        EXPECT_TRUE(db.tables().crossings.Eof());
    }
}

TEST(HourBinning, StartsFromClearedListsAndEmptiedOutputTables) {
    SurveyDatabase db;
    db.Add(Difference(2, 3, 1.5));
    db.LeaveEarlierOutput();
    auto& t = db.tables();
    HourLists hours;
    // A dash in each list makes any list that is not cleared visible in the comparison below.
    for (int h = 0; h < kHourCount; ++h) hours.Add(h, "-");

    BinHours(t, hours, "18");

    EXPECT_EQ(NonEmptyLists(hours), (Lists{{2, {"1.5"}}, {3, {"-1.5"}}}));
    EXPECT_EQ(t.hourTable.RecordCount(), 0);
    EXPECT_EQ(t.correctedCrossings.RecordCount(), 0);
    // Emptying must leave both output tables open, since the later stages of a correction write to
    // them.
    EXPECT_TRUE(t.hourTable.Active());
    EXPECT_TRUE(t.correctedCrossings.Active());
}

TEST(HourBinning, PostsARecordLeftPendingAndBinsIt) {
    SurveyDatabase db;
    db.Add(Difference(2, 3, 1.5));
    auto& t = db.tables();
    // No Post follows, so the record is still pending when BinHours starts; the count of 2 below
    // shows that it was posted and not dropped.
    t.crossings.Append();
    t.crossing.timekg.SetNumber(5);
    t.crossing.tkgtg.SetNumber(-4);

    HourLists hours;
    BinHours(t, hours, "18");

    EXPECT_EQ(t.crossings.RecordCount(), 2);
    // Its empty TIMEG is hour 0, and its empty TGTKG an empty item.
    EXPECT_EQ(NonEmptyLists(hours), (Lists{{0, {""}}, {2, {"1.5"}}, {3, {"-1.5"}}, {5, {"-4"}}}));
}

struct FailureCase {
    const char* name;
    const char* variation;
    bool closeCrossings;
    const char* message;
};

TEST(HourBinning, FailsAfterClearingTheListsAndEmptyingTheTables) {
    const FailureCase cases[] = {
        {"bad region variation", "abc", false, "'abc' is not a valid floating point value"},
        {"comma where the separator is a point", "18,5", false,
         "'18,5' is not a valid floating point value"},
        {"empty region variation", "", false, "'' is not a valid floating point value"},
        {"crossings table closed", "18", true, "Cannot perform this operation on a closed dataset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyDatabase db;
        auto& t = db.tables();
        db.Add(Difference(2, 3, 1.5));
        db.LeaveEarlierOutput();
        // Even with its input closed, the call must clear the lists and empty the corrected
        // crossings before it fails.
        if (c.closeCrossings) t.crossings.Close();
        HourLists hours;
        hours.Add(4, "4");

        EXPECT_EQ(test::ErrorMessageOf([&] { BinHours(t, hours, c.variation); }), c.message);
        EXPECT_TRUE(NonEmptyLists(hours).empty());
        EXPECT_EQ(t.correctedCrossings.RecordCount(), 0);
    }
}

// Crossings enough for several batches worked out on every core, with hours in and out of 0..23
// and differences on both sides of the tolerance.
std::vector<Crossing> ManyDifferences(std::size_t count) {
    std::vector<Crossing> crossings;
    for (std::size_t i = 0; i < count; ++i) {
        // TIMEKG runs from -1 to 24, with a half added at each 31st record so that some hours are
        // not whole; TIMEG runs from 0 to 24. For i = 1 the hours are 0 and 11 and the difference
        // is 54 * 1.1 - 66.3, about -6.9, which is binned. For i = 0 it is -66.3, beyond 54, and
        // nothing is binned.
        const double timekg = static_cast<double>(i % 26) - 1 + (i % 31 == 0 ? 0.5 : 0);
        const double timeg = static_cast<double>(i * 11 % 25);
        crossings.push_back(
            Difference(timekg, timeg, static_cast<double>(i * 7919 % 121) * 1.1 - 66.3));
    }
    return crossings;
}

Lists BinnedLists(const std::vector<Crossing>& crossings) {
    SurveyDatabase db;
    for (const auto& crossing : crossings) db.Add(crossing);
    HourLists hours;
    BinHours(db.tables(), hours, "18");
    return NonEmptyLists(hours);
}

// The lists of a whole table are those of its first records followed by those of the rest.
TEST(HourBinning, ManyCrossingsAreBinnedInTableOrder) {
    // Binning the two parts separately and appending the second to the first gives the order that
    // the whole table must reproduce, wherever its batches happen to end.
    const std::vector<Crossing> crossings = ManyDifferences(40000);
    const Lists whole = BinnedLists(crossings);
    const std::vector<Crossing> first(crossings.begin(), crossings.begin() + 17000);
    const std::vector<Crossing> rest(crossings.begin() + 17000, crossings.end());
    Lists joined = BinnedLists(first);
    for (auto& [h, items] : BinnedLists(rest))
        joined[h].insert(joined[h].end(), items.begin(), items.end());
    EXPECT_EQ(whole, joined);
    std::size_t items = 0;
    for (const auto& [h, list] : whole) items += list.size();
    // A crossing gives at most two items, so more than 40000 of them shows that the comparison was
    // not between nearly empty lists.
    EXPECT_GT(items, 40000u);
}

// A field that is not a number fails only where it is read: the hour of a crossing beyond the
// tolerance is never read; that of one within it is, and the items before it stay.
TEST(HourBinning, AFieldThatIsNotANumberFailsOnlyWhereItIsRead) {
    // The two hours set below are fractions found nowhere else in the table, so their stored texts
    // pick out one field each. Being fractions, they add no item for TIMEKG even before they are
    // spoilt.
    std::vector<Crossing> crossings = ManyDifferences(20000);
    crossings[18000] = Difference(7.123456, 3, 60);   // beyond the tolerance
    crossings[19000] = Difference(8.654321, 3, 1.5);  // within it
    const Lists unspoilt = BinnedLists(crossings);
    SurveyDatabase db;
    for (const auto& crossing : crossings) db.Add(crossing);
    Table& table = db.tables().crossings;
    test::SpoilNumberField(table, "7.12345600", "7.1x");

    // Keeps indexes 0 to 18999, the records ahead of number 19001. The list of hour 3 must
    // therefore lack the -1.5 of the failing crossing: its TIMEKG fails before its TGTKG is added.
    crossings.resize(19000);
    Lists before = BinnedLists(crossings);
    HourLists hours;
    EXPECT_EQ(test::ErrorMessageOf([&] { BinHours(db.tables(), hours, "18"); }), "");
    EXPECT_EQ(NonEmptyLists(hours), unspoilt);

    // The same hour lists are used again without harm, because each call clears them before it
    // bins.
    test::SpoilNumberField(table, "8.65432100", "8.6x");
    EXPECT_EQ(
        test::ErrorMessageOf([&] { BinHours(db.tables(), hours, "18"); }),
        PathText(table.FilePath()) + ", record 19001, field 'TIMEKG': '8.6x' is not a number");
    EXPECT_EQ(NonEmptyLists(hours), before);
}

}  // namespace
}  // namespace kraneol
