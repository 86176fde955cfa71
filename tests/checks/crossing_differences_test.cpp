/*
 * Runs CrossingDifferences over small in-memory lists of crossings and checks what it stores,
 * which crossings it flags and what it tells the notifier. A typical test opens an OpenSurvey,
 * appends readings with AppendCrossing, runs the command with the variation as text and a
 * RecordingNotifier, then reads the records back with ReadCrossings. The expected values fix a
 * limit of three times the variation, passed only when the difference is strictly greater. The
 * error tests look at the table's state and current record before calling DropPending, because
 * that call discards the unposted edit they want to see.
 */
#include "checks/crossing_differences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "survey_test_tables.h"

namespace kraneol {
namespace {

using test::AppendCrossing;
using test::CrossingValues;
using test::OpenSurvey;
using test::ReadCrossings;

// Keeps what the command tells, in the order told, so that tests can compare both the count and
// the sequence. A plain Message adds to messages alone, while a CrossingMessage adds to both
// lists.
class RecordingNotifier : public Notifier {
public:
    void Message(const std::string& text) override { messages.push_back(text); }
    void CrossingMessage(const std::string& text, const std::string& crossing) override {
        // Going through Message keeps the two lists in step: when everything told is a crossing
        // message, messages[i] and crossings[i] belong to the same call.
        Message(text);
        crossings.push_back(crossing);
    }
    std::vector<std::string> messages;
    std::vector<std::string> crossings;  // the crossing each message was about
};

// One row of the table of cases: the two readings and the variation as input, then the values
// expected in the record. An empty optional stands for a reading that was never filled in, which
// the differences treat as zero.
struct DifferenceCase {
    const char* name;
    std::optional<double> tkg;
    std::optional<double> tg;
    const char* variation;
    double tkgtg;
    double tgtkg;
    double square;
    double root;
    bool flagged;
};

class CrossingDifferencesCase : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(CrossingDifferencesCase, StoresDifferencesSquareRootAndFlag) {
    const DifferenceCase& c = GetParam();
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.tkg = c.tkg, .tg = c.tg});
    RecordingNotifier notifier;

    CrossingDifferences(survey.tables, c.variation, notifier);

    const auto records = ReadCrossings(survey.tables);
    ASSERT_EQ(records.size(), 1u);
    // Exact comparison of doubles works here because the non-whole differences in the cases are
    // halves, whose squares are exact in binary too: 9.5 gives 90.25 and 54.5 gives 2970.25. A new
    // case with a reading such as 0.1 would need a tolerance, as in
    // RootMatchesAbsoluteDifferenceToStoredRounding.
    EXPECT_EQ(records[0].tkgtg, c.tkgtg);
    EXPECT_EQ(records[0].tgtkg, c.tgtkg);
    EXPECT_EQ(records[0].square, c.square);
    EXPECT_EQ(records[0].root, c.root);
    EXPECT_EQ(records[0].different, c.flagged ? kBeyondToleranceMark : "");
    EXPECT_EQ(notifier.messages, c.flagged ? std::vector<std::string>{kBeyondToleranceMessage}
                                           : std::vector<std::string>{});
    // The readings themselves are not touched.
    EXPECT_EQ(records[0].tkg, c.tkg);
    // For the cases with an empty reading this also shows that the zero used in the arithmetic is
    // not written back: the field is still empty afterwards.
    EXPECT_EQ(records[0].tg, c.tg);
}

// The limit is three times the variation and must be exceeded. With "18" it is 54, so a difference
// of 54 passes and 54.5 is flagged; with "19.9" it is 59.7, so 60 is flagged, while " 20 " gives
// 60 and 60 passes. With "-1" the limit is -3, which even a difference of 0 exceeds. The first
// member becomes the suffix of the test's name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Crossings, CrossingDifferencesCase,
    ::testing::Values(
        DifferenceCase{"WithinTolerance", 512.5, 503.0, "18", 9.5, -9.5, 90.25, 9.5, false},
        DifferenceCase{"ExactlyToleranceAbove", 554, 500, "18", 54, -54, 2916, 54, false},
        DifferenceCase{"ExactlyToleranceBelow", 500, 554, "18", -54, 54, 2916, 54, false},
        DifferenceCase{"BeyondToleranceAbove", 554.5, 500, "18", 54.5, -54.5, 2970.25, 54.5, true},
        DifferenceCase{"BeyondToleranceBelow", 500, 554.5, "18", -54.5, 54.5, 2970.25, 54.5, true},
        DifferenceCase{"EmptyTkgReadsZero", std::nullopt, 12.0, "18", -12, 12, 144, 12, false},
        DifferenceCase{"EmptyTgReadsZero", 7.5, std::nullopt, "18", 7.5, -7.5, 56.25, 7.5, false},
        DifferenceCase{"ZeroVariationEqualReadings", 100, 100, "0", 0, 0, 0, 0, false},
        DifferenceCase{"ZeroVariationAnyDifference", 100, 100.5, "0", -0.5, 0.5, 0.25, 0.5, true},
        DifferenceCase{"NegativeVariationFlagsAll", 100, 100, "-1", 0, 0, 0, 0, true},
        DifferenceCase{"VariationWithBlanks", 100, 40, " 20 ", 60, -60, 3600, 60, false},
        DifferenceCase{"FractionalVariation", 100, 40, "19.9", 60, -60, 3600, 60, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrossingDifferences, EveryCrossingBeyondToleranceIsFlaggedAndToldOnce) {
    OpenSurvey survey;
    // The differences are -100, -10, 100, 0 and -60. Against the limit of 54 the first, third and
    // fifth are beyond, so flagged and unflagged records alternate and a flag carried over from
    // the previous record would show.
    const double readings[][2] = {{100, 200}, {100, 110}, {300, 200}, {50, 50}, {0, 60}};
    for (const auto& r : readings) AppendCrossing(survey.tables, {.tkg = r[0], .tg = r[1]});
    RecordingNotifier notifier;

    CrossingDifferences(survey.tables, "18", notifier);

    EXPECT_EQ(notifier.messages, std::vector<std::string>(3, kBeyondToleranceMessage));
    const auto records = ReadCrossings(survey.tables);
    ASSERT_EQ(records.size(), 5u);
    const bool flagged[] = {true, false, true, false, true};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].different, flagged[i] ? kBeyondToleranceMark : "");
        // The readings are whole numbers, so the stored differences can be compared exactly.
        EXPECT_EQ(records[i].tkgtg, readings[i][0] - readings[i][1]);
        EXPECT_EQ(records[i].root, std::fabs(readings[i][0] - readings[i][1]));
    }
}

// Each message names its crossing: map sheet, control line, survey line and the difference as
// stored, written in the tables' number format.
TEST(CrossingDifferences, EachMessageNamesItsCrossing) {
    struct Case {
        char separator;
        std::vector<std::string> crossings;
    };
    const Case cases[] = {
        {'.',
         {"планшет 100-03-1, контрольный галс 12, галс 45, разность 60.5",
          "планшет Лист-Б, контрольный галс 3, галс 7, разность -100.25"}},
        {',',
         {"планшет 100-03-1, контрольный галс 12, галс 45, разность 60,5",
          "планшет Лист-Б, контрольный галс 3, галс 7, разность -100,25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator);
        OpenSurvey survey;
        AppendCrossing(survey.tables,
                       {.planshet = "100-03-1", .kg = 12, .gals = 45, .tkg = 560.5, .tg = 500});
        // This crossing differs by only 1, so no message may name it. It lies between two flagged
        // ones and shares its sheet and control line with the next, which shows that the text is
        // built from the flagged record itself.
        AppendCrossing(survey.tables,
                       {.planshet = "Лист-Б", .kg = 3, .gals = 6, .tkg = 1, .tg = 2});
        AppendCrossing(survey.tables,
                       {.planshet = "Лист-Б", .kg = 3, .gals = 7, .tkg = 400, .tg = 500.25});
        // Set after the records are appended and before the command runs, so the separator under
        // test is the one in force when the messages are written.
        survey.tables.SetNumberFormat({c.separator});
        RecordingNotifier notifier;

        CrossingDifferences(survey.tables, "18", notifier);

        EXPECT_EQ(notifier.messages, std::vector<std::string>(2, kBeyondToleranceMessage));
        EXPECT_EQ(notifier.crossings, c.crossings);
    }
}

// The command sets the mark but does not clear it: a difference of 10 is well within 54, yet the
// mark from before remains and no message is sent for it.
TEST(CrossingDifferences, EarlierFlagStaysWhenNowWithinTolerance) {
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.tkg = 100, .tg = 90, .different = kBeyondToleranceMark});
    RecordingNotifier notifier;

    CrossingDifferences(survey.tables, "18", notifier);

    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(ReadCrossings(survey.tables)[0].different, kBeyondToleranceMark);
}

// An empty result from ErrorMessageOf means that nothing was thrown.
TEST(CrossingDifferences, EmptyTableDoesNothingEvenWithUnreadableVariation) {
    OpenSurvey survey;
    RecordingNotifier notifier;
    // The entry is read per record, so with no record it is never read.
    EXPECT_EQ(test::ErrorMessageOf([&] { CrossingDifferences(survey.tables, "abc", notifier); }),
              "");
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(survey.tables.crossings.RecordCount(), 0);
}

// Fixes the order of steps within a record: both differences are assigned first, then the
// variation is read, and SQUARE comes only after that. A blank inside the number is refused,
// although blanks around it are accepted, as the case with " 20 " shows.
TEST(CrossingDifferences, UnreadableVariationStopsAtFirstRecordLeavingItInEdit) {
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.tkg = 10, .tg = 4});
    AppendCrossing(survey.tables, {.tkg = 20, .tg = 5});
    RecordingNotifier notifier;

    EXPECT_EQ(test::ErrorMessageOf([&] { CrossingDifferences(survey.tables, "1 8", notifier); }),
              "'1 8' is not a valid floating point value");

    // The first record holds its new differences, not yet posted, and nothing else.
    EXPECT_EQ(survey.tables.crossings.State(), TableState::Edit);
    // RecNo counts from 0, so this is the first record; the second was not reached.
    EXPECT_EQ(survey.tables.crossings.RecNo(), 0);
    EXPECT_EQ(survey.tables.crossing.tkgtg.AsNumber(), 6);
    EXPECT_EQ(survey.tables.crossing.tgtkg.AsNumber(), -6);
    EXPECT_TRUE(survey.tables.crossing.square.IsNull());
    EXPECT_TRUE(notifier.messages.empty());

    // Discards the pending 6 and -6, so the loop below sees what was really posted: nothing in
    // either record.
    survey.tables.crossings.DropPending();
    for (const auto& record : ReadCrossings(survey.tables)) {
        EXPECT_FALSE(record.tkgtg.has_value());
        EXPECT_FALSE(record.root.has_value());
    }
}

// The loop of the command ends at Eof with the last record, number 3 counted from 0, still current
// and no edit open. Its readings are 30 and 1, hence the 29.
TEST(CrossingDifferences, LastRecordStaysCurrentAndAllArePosted) {
    OpenSurvey survey;
    for (int i = 0; i < 4; ++i) AppendCrossing(survey.tables, {.tkg = 10.0 * i, .tg = 1});
    RecordingNotifier notifier;

    CrossingDifferences(survey.tables, "18", notifier);

    EXPECT_TRUE(survey.tables.crossings.Eof());
    EXPECT_EQ(survey.tables.crossings.State(), TableState::Browse);
    EXPECT_EQ(survey.tables.crossings.RecNo(), 3);
    EXPECT_EQ(survey.tables.crossing.tkgtg.AsNumber(), 29);
}

// The differences are taken from the readings as stored, and each stored value is the next step's
// input: ROOT is the root of SQUARE as the field holds it, which equals |TGTKG| to the rounding of
// the stored values.
TEST(CrossingDifferences, RootMatchesAbsoluteDifferenceToStoredRounding) {
    OpenSurvey survey;
    // Mostly decimal fractions without an exact binary form, with differences of both signs, so
    // rounding on storing can show. The checks below therefore allow 1e-8, one unit in the eighth
    // decimal; only TKGTG and TGTKG must be exact opposites.
    const double readings[][2] = {
        {50123.47, 50120.12}, {505.2, 499.8}, {0.1, 0.3}, {-12.345, 7.891}, {47830.25, 47760}};
    for (const auto& r : readings) AppendCrossing(survey.tables, {.tkg = r[0], .tg = r[1]});
    RecordingNotifier notifier;

    CrossingDifferences(survey.tables, "18", notifier);

    for (const auto& record : ReadCrossings(survey.tables)) {
        ASSERT_TRUE(record.tkgtg && record.tgtkg && record.square && record.root);
        EXPECT_EQ(*record.tkgtg, -*record.tgtkg);
        EXPECT_NEAR(*record.tkgtg, *record.tkg - *record.tg, 1e-8);
        EXPECT_NEAR(*record.square, *record.tgtkg * *record.tgtkg, 1e-8);
        EXPECT_NEAR(*record.root, std::fabs(*record.tgtkg), 1e-8);
    }
}

// A blunder whose square does not fit SQUARE (N 19.8) stops the command at that crossing: the
// message says which one, the crossing stays current, the records before it keep their values.
TEST(CrossingDifferences, ValueThatDoesNotFitNamesItsCrossingAndStaysCurrent) {
    OpenSurvey survey;
    AppendCrossing(survey.tables, {.kg = 3, .gals = 40, .tkg = 50001, .tg = 50004});
    // The difference is 100001 and its square 10000200001, which has eleven digits before the
    // point. A field of width 19 with 8 decimals leaves room for ten, once the point is counted.
    AppendCrossing(survey.tables, {.kg = 3, .gals = 41, .tkg = 150001, .tg = 50000});
    AppendCrossing(survey.tables, {.kg = 4, .gals = 42, .tkg = 50002, .tg = 50001});
    RecordingNotifier notifier;

    try {
        CrossingDifferences(survey.tables, "18", notifier);
        FAIL() << "no error";
    } catch (const CrossingError& e) {
        EXPECT_EQ(std::string(e.what()), "Value 10000200001 does not fit field 'SQUARE' (N 19.8)");
        // Position counts records from 1, as a user would, while RecNo below counts from 0: both
        // mean the second crossing.
        EXPECT_EQ(e.Position(), 2);
        EXPECT_EQ(e.ControlLine(), "3");
        EXPECT_EQ(e.SurveyLine(), "41");
    }
    EXPECT_EQ(survey.tables.crossings.RecNo(), 1);
    survey.tables.crossings.DropPending();
    // Dropping the edit must not move the table, so the crossing named in the error is still the
    // one shown.
    EXPECT_EQ(survey.tables.crossings.RecNo(), 1);
    const auto records = ReadCrossings(survey.tables);
    EXPECT_EQ(records[0].square, 9);
    EXPECT_FALSE(records[1].tkgtg.has_value());
    EXPECT_FALSE(records[2].tkgtg.has_value());
}

// Crossings enough for several batches worked out on every core: each gets the values its own
// steps give (with a tolerance of 0 nearly every crossing is flagged and takes them), the flagged
// ones are told in record order, and the values stay the same whatever the tolerance.
std::vector<CrossingValues> ManyCrossings(std::size_t count) {
    std::vector<CrossingValues> crossings;
    for (std::size_t i = 0; i < count; ++i) {
        // Neighbouring records get different readings, and TKG minus TG takes the values 66.3 -
        // 1.1k for k from 0 to 120, that is from 66.3 down to -65.7. Beyond 54 lie k up to 11
        // (54.2) and from 110 (-54.7), 23 values of 121, so flagged crossings are spread through
        // the whole list.
        const double tkg = 50000 + static_cast<double>(i * 37 % 1000) / 7.0;
        const double tg = tkg + static_cast<double>(i * 7919 % 121) * 1.1 - 66.3;
        // Each control line gets 500 survey lines, so the pair of numbers is unique: i = 999 gives
        // 2 and 500, i = 1000 gives 3 and 1. Messages can then be told apart by the crossing they
        // name.
        crossings.push_back({.kg = static_cast<double>(i / 500 + 1),
                             .gals = static_cast<double>(i % 500 + 1),
                             .tkg = tkg,
                             .tg = tg});
    }
    return crossings;
}

TEST(CrossingDifferences, ManyCrossingsGetTheValuesOfTheirOwnStepsAndAreToldInOrder) {
    const std::vector<CrossingValues> crossings = ManyCrossings(40000);
    OpenSurvey batched, oneByOne;
    for (const CrossingValues& c : crossings) {
        AppendCrossing(batched.tables, c);
        AppendCrossing(oneByOne.tables, c);
    }
    // Records deleted here and there, in the first batch and across the ends of batches, are
    // passed over.
    std::size_t deleted = 0;
    // The rows are positions in the original list and must ascend: each deletion moves the later
    // records up by one, so the count deleted so far is subtracted. Row 8192 is reached at 8189
    // after three deletions. Both tables lose the same rows, which keeps them comparable index by
    // index.
    for (const int row : {0, 5, 8191, 8192, 20000, 39000}) {
        for (Table* table : {&batched.tables.crossings, &oneByOne.tables.crossings}) {
            table->MoveTo(row - static_cast<int>(deleted));
            table->Delete();
        }
        ++deleted;
    }
    RecordingNotifier told, toldOneByOne;
    CrossingDifferences(batched.tables, "18", told);
    CrossingDifferences(oneByOne.tables, "0", toldOneByOne);

    const std::vector<CrossingValues> got = ReadCrossings(batched.tables);
    const std::vector<CrossingValues> want = ReadCrossings(oneByOne.tables);
    ASSERT_EQ(got.size(), crossings.size() - deleted);
    ASSERT_EQ(want.size(), crossings.size() - deleted);
    // The crossings beyond 54 nT, as the run that flagged nearly every crossing named them.
    std::vector<std::string> beyond;
    std::size_t flaggedByZero = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(got[i].tkgtg, want[i].tkgtg);
        ASSERT_EQ(got[i].tgtkg, want[i].tgtkg);
        ASSERT_EQ(got[i].square, want[i].square);
        ASSERT_EQ(got[i].root, want[i].root);
        ASSERT_TRUE(got[i].tkgtg.has_value());
        const bool isBeyond = std::fabs(*got[i].tkgtg) > 54;
        ASSERT_EQ(got[i].different, isBeyond ? kBeyondToleranceMark : "");
        // The run with tolerance 0 told one crossing per flagged record, in record order, so
        // flaggedByZero is the index of this record's message. It may advance only on flagged
        // records; otherwise later names would be taken from the wrong crossing.
        if (want[i].different.empty()) continue;
        ASSERT_LT(flaggedByZero, toldOneByOne.crossings.size());
        if (isBeyond) beyond.push_back(toldOneByOne.crossings[flaggedByZero]);
        ++flaggedByZero;
    }
    // The lower bounds keep the comparison from passing on empty or nearly empty lists.
    EXPECT_GT(beyond.size(), 100u);
    EXPECT_GT(flaggedByZero, 38000u);
    // Compares the names and their order, so a message told out of record order fails here even
    // when every stored value is right.
    EXPECT_EQ(told.crossings, beyond);
}

// A number field that another program wrote and that is not a number stops the command at its
// crossing, naming the table, the record and the field: the crossings before it keep their
// differences, the others stay as they were (in the first batch of crossings or a later one).
TEST(CrossingDifferences, NumberFieldThatIsNotANumberStopsAtItsCrossing) {
    const struct {
        std::size_t count;
        std::size_t spoilt;  // the record, from 1
    } cases[] = {{3, 2}, {20100, 20001}};
    for (const auto& [count, spoilt] : cases) {
        SCOPED_TRACE(count);
        std::vector<CrossingValues> crossings = ManyCrossings(count);
        // A value far from the generated readings, which lie near 50000, so its stored text occurs
        // once and SpoilNumberField can find exactly this field.
        crossings[spoilt - 1].tg = 12345.678;
        OpenSurvey survey;
        for (const CrossingValues& c : crossings) AppendCrossing(survey.tables, c);
        Table& table = survey.tables.crossings;
        test::SpoilNumberField(table, "12345.67800000", "1234x.678");
        RecordingNotifier notifier;

        try {
            CrossingDifferences(survey.tables, "18", notifier);
            ADD_FAILURE() << "no error";
        } catch (const CrossingError& e) {
            EXPECT_EQ(std::string(e.what()), PathText(table.FilePath()) + ", record " +
                                                 std::to_string(spoilt) +
                                                 ", field 'TG': '1234x.678' is not a number");
            EXPECT_EQ(e.Position(), static_cast<int>(spoilt));
        }
        // The failed crossing must be released before the table is walked, so that the loop reads
        // stored values and not the unfinished edit.
        table.DropPending();
        std::size_t i = 0;
        for (table.First(); !table.Eof(); table.Next(), ++i) {
            SCOPED_TRACE(i);
            // ROOT is filled exactly in the records before the spoilt one. The index i counts from
            // 0 and spoilt from 1: with spoilt = 2, record i = 0 has a root and i = 1 and 2 have
            // none.
            ASSERT_EQ(survey.tables.crossing.root.IsNull(), i + 1 >= spoilt);
            if (i == 0) {
                const CrossingFields& first = survey.tables.crossing;
                EXPECT_NEAR(first.tkgtg.AsNumber(), first.tkg.AsNumber() - first.tg.AsNumber(),
                            5e-9);
            }
        }
        // Confirms that the walk met every record, so the check on ROOT covered the crossings
        // after the spoilt one as well.
        EXPECT_EQ(i, crossings.size());
    }
}

}  // namespace
}  // namespace kraneol
