/*
 * Checks how the long-running commands report progress and what a stop leaves behind. A recording
 * Progress notes every step with the stage current at that moment, and throws CommandCancelled at
 * a chosen step. The parameterised tests run each command over a survey of five records, first to
 * its end and then with a stop two steps short of it. The tests after them look at the table
 * contents when differences or an import are stopped midway, and at how PassProgress places a
 * part's stages within the whole.
 */
#include "data/progress.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "checks/control_line_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "data/hour_lists.h"
#include "exchange/save_report.h"
#include "exchange/write_crossing_lines.h"
#include "survey_test_tables.h"

namespace kraneol {
namespace {

using test::AppendCrossing;
using test::OpenSurvey;
using test::ReadCrossings;

class SilentNotifier : public Notifier {
public:
    void Message(const std::string& /*text*/) override {}
};

// Records every step; asks to stop at step number `stopAt` (counted from 0) when given.
class RecordingProgress : public Progress {
public:
    // The default, -1 turned into std::size_t, is the largest value there is, so the step count
    // does not reach it and the run is not stopped.
    explicit RecordingProgress(std::size_t stopAt = static_cast<std::size_t>(-1))
        : stopAt_(stopAt) {}
    void Step(std::size_t done, std::size_t total) override {
        // The throw comes before the step is recorded, so after a stop `steps` holds exactly
        // stopAt_ entries.
        if (steps.size() == stopAt_) throw CommandCancelled();
        steps.emplace_back(done, total);
        stages.push_back(stage_);
    }
    // The stage stays in force until the next call, and Step copies it. A command that never tells
    // a stage is recorded as stage 1 of 1.
    void Stage(std::size_t stage, std::size_t count) override { stage_ = {stage, count}; }
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    std::vector<std::pair<std::size_t, std::size_t>> stages;  // (stage, stages) at each step

private:
    std::size_t stopAt_;
    std::pair<std::size_t, std::size_t> stage_{1, 1};
};

constexpr int kRecords = 5;

// TKG - TG is 10 - i, which square and root agree with, while tkgtg is filled with 0.5 + i. A
// record whose difference was computed anew can thus be told from an untouched one. The integer
// division in i / 2 gives kg the values 1, 1, 2, 2, 3.
void FillSurvey(SurveyTables& tables) {
    for (int i = 0; i < kRecords; ++i) {
        AppendCrossing(tables, {.planshet = "100-03-1",
                                .kg = 1.0 + i / 2,
                                .gals = 10.0 + i,
                                .timekg = 3.0 + i,
                                .tkg = 100.0 + i,
                                .timeg = 5.0 + i,
                                .tg = 90.0 + i * 2,
                                .tkgtg = 0.5 + i,
                                .tgtkg = -0.5 - i,
                                .square = (10.0 - i) * (10.0 - i),
                                .root = 10.0 - i});
    }
}

// As many lines as FillSurvey has records, so every command counts to kRecords. The planshet
// 100-03-2 differs from the 100-03-1 of the filled records, which shows where a record came from.
ReportLines CrossingLines() {
    ReportLines lines;
    for (int i = 0; i < kRecords; ++i)
        lines.Add("100-03-2 7 " + std::to_string(20 + i) + " 1 500.5 2 480");
    return lines;
}

struct CommandCase {
    const char* name;
    // The command's stages, each a pass over the records: its steps count the records of one
    // stage, from 0, with the stage told before them.
    std::size_t stages;
    std::function<void(SurveyTables&, ReportLines&, Progress&)> run;
};

std::vector<CommandCase> Commands() {
    return {
        {"Differences", 1,
         [](SurveyTables& t, ReportLines&, Progress& p) {
             SilentNotifier notifier;
             CrossingDifferences(t, "18", notifier, p);
         }},
        {"Report", 1,
         [](SurveyTables& t, ReportLines& r, Progress& p) { ControlLineReport(t, r, p); }},
        {"Import", 2,
         [](SurveyTables& t, ReportLines&, Progress& p) {
             WriteCrossingLines(CrossingLines(), t, p);
         }},
        {"Correction", 4,
         [](SurveyTables& t, ReportLines& r, Progress& p) {
             HourLists hours;
             VariationCorrection(t, hours, r, "18", nullptr, p);
         }},
        {"Save", 1,
         [](SurveyTables&, ReportLines&, Progress& p) {
             const test::TempDir dir;
             SaveReport(CrossingLines(), dir / "report.txt", {}, p);
         }},
    };
}

void PrintTo(const CommandCase& command, std::ostream* out) { *out << command.name; }

class CommandProgressTest : public ::testing::TestWithParam<CommandCase> {};

// The steps of all stages lie in one list, so the index gives both numbers: in a command of four
// stages, entry 7 must be record 2 of 5 in stage 2 of 4.
TEST_P(CommandProgressTest, EachStageCountsItsRecordsFromZero) {
    OpenSurvey survey;
    FillSurvey(survey.tables);
    ReportLines report;
    RecordingProgress progress;
    GetParam().run(survey.tables, report, progress);

    const std::size_t stages = GetParam().stages;
    ASSERT_EQ(progress.steps.size(), stages * kRecords);
    for (std::size_t i = 0; i < progress.steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(progress.steps[i], (std::pair<std::size_t, std::size_t>{i % kRecords, kRecords}));
        EXPECT_EQ(progress.stages[i],
                  (std::pair<std::size_t, std::size_t>{i / kRecords + 1, stages}));
    }
}

TEST_P(CommandProgressTest, StopEndsTheCommandWithNoRecordPending) {
    OpenSurvey survey;
    FillSurvey(survey.tables);
    ReportLines report;
    // This falls on the fourth record of the last stage: step 3 with one stage, 8 with two, 18
    // with four. The earlier stages have run in full by then.
    RecordingProgress progress(GetParam().stages * kRecords - 2);
    EXPECT_THROW(GetParam().run(survey.tables, report, progress), CommandCancelled);
    // Stopped at a record boundary: nothing of the command's own is pending.
    EXPECT_EQ(survey.tables.crossings.State(), TableState::Browse);
    // A table left in another state than Browse would still hold an unfinished edit or insertion
    // when the user goes on.
    EXPECT_EQ(survey.tables.hourTable.State(), TableState::Browse);
    EXPECT_EQ(survey.tables.correctedCrossings.State(), TableState::Browse);
}

// The suffix becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores, so a new command's name must keep to these.
INSTANTIATE_TEST_SUITE_P(Commands, CommandProgressTest, ::testing::ValuesIn(Commands()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandProgress, DifferencesStoppedAtARecordKeepTheRecordsBeforeIt) {
    OpenSurvey survey;
    FillSurvey(survey.tables);
    SilentNotifier notifier;
    RecordingProgress progress(2);  // the user stops before the third record
    EXPECT_THROW(CrossingDifferences(survey.tables, "18", notifier, progress), CommandCancelled);

    const auto records = ReadCrossings(survey.tables);
    ASSERT_EQ(records.size(), std::size_t{kRecords});
    // The first two are computed anew (TKG - TG), the rest keep what they held.
    EXPECT_EQ(records[0].tkgtg, 10.0);
    // 101 - 92 = 9, where FillSurvey had put 1.5.
    EXPECT_EQ(records[1].tkgtg, 9.0);
    for (int i = 2; i < kRecords; ++i) EXPECT_EQ(records[i].tkgtg, 0.5 + i) << i;
}

TEST(CommandProgress, ImportStoppedWhileConvertingLeavesTheTableAsItWas) {
    OpenSurvey survey;
    FillSurvey(survey.tables);
    // Step 3 is still in the first stage, whose steps are 0 to 4.
    RecordingProgress progress(3);
    EXPECT_THROW(WriteCrossingLines(CrossingLines(), survey.tables, progress), CommandCancelled);
    const auto records = ReadCrossings(survey.tables);
    ASSERT_EQ(records.size(), std::size_t{kRecords});
    // The import has five lines as well, so the count alone would not show whether the old records
    // are still there; the planshet does.
    EXPECT_EQ(records[0].planshet, "100-03-1");
}

TEST(CommandProgress, ImportStoppedWhileWritingKeepsTheRecordsWritten) {
    OpenSurvey survey;
    FillSurvey(survey.tables);
    RecordingProgress progress(kRecords + 3);  // after three records of the second pass
    EXPECT_THROW(WriteCrossingLines(CrossingLines(), survey.tables, progress), CommandCancelled);
    const auto records = ReadCrossings(survey.tables);
    // The five old records are gone: once writing has begun, a stop does not bring them back.
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) EXPECT_EQ(record.planshet, "100-03-2");
}

// A part of a command tells its stage, its records counted within it; a part of several stages
// spreads its own stages over them.
TEST(CommandProgress, PartsTellTheirStageOfTheWhole) {
    RecordingProgress whole;
    // The numbers are the stages before this part, the part's own stages and the stages of the
    // whole: one before, one of its own, two in all, hence stage 2 of 2.
    PassProgress second(whole, 1, 1, 2);
    second.Step(3, 10);
    PassProgress lastThreeOfFour(whole, 1, 3, 4);
    // A nested part is counted within its parent first: stage 2 of 3, after the one stage before
    // the parent, is stage 3 of 4. In the same way thirdOfThree is stage 4 of 4.
    PassProgress secondOfThree(lastThreeOfFour, 1, 1, 3);
    secondOfThree.Step(5, 20);
    PassProgress thirdOfThree(lastThreeOfFour, 2, 1, 3);
    thirdOfThree.Step(0, 20);
    using Pair = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(whole.steps, (std::vector<Pair>{{3, 10}, {5, 20}, {0, 20}}));
    EXPECT_EQ(whole.stages, (std::vector<Pair>{{2, 2}, {3, 4}, {4, 4}}));
}

}  // namespace
}  // namespace kraneol
