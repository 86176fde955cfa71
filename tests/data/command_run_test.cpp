// The one protocol by which both front ends run a command: what a success, a failure, a stop and
// a failing clean-up leave in the tables and the report lines, and what the outcome tells.
#include "data/command_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>

#include "data/crossing_error.h"
#include "data/import_line_error.h"
#include "dbf/os_file.h"
#include "survey_test_tables.h"

namespace kraneol {
namespace {

using test::TempDir;

// Asks to stop at its first step.
class StoppingProgress : public Progress {
public:
    void Step(std::size_t, std::size_t) override { throw CommandCancelled(); }
};

// Never asks to stop, yet is a progress a user could stop with.
class PatientProgress : public Progress {
public:
    void Step(std::size_t, std::size_t) override {}
};

// A command's moves on the session: each case strings a few together.
void ReplaceReport(Session& s) {
    s.report.Clear();
    s.report.Add("part of a report");
}
void AppendPostedCrossing(Session& s) {
    s.tables.crossings.Append();
    s.tables.crossing.kg.SetNumber(7);
    s.tables.crossings.Post();
}
void LeaveCrossingPending(Session& s) {
    s.tables.crossings.Append();
    s.tables.crossing.kg.SetNumber(8);
}
// Every write from here on fails, as on a full disk: the clean-up's own writes included.
void FillTheDisk(Session&) { FileFaults::Arm(FileFaults::Kind::FailWritesFrom, 1); }

struct Case {
    const char* name;
    // The command; it may throw.
    std::function<void(Session&, Progress&)> command;
    bool stoppable;  // run with a progress the user could stop, else Progress::None()
    // The outcome.
    bool cancelled;
    std::optional<std::string> failure;  // a prefix of it when `failurePrefix`
    bool failurePrefix;
    std::optional<std::size_t> failingLine;
    std::optional<FailingCrossing> failingCrossing;
    // What stays: the report's single line, and the crossings' count on disk.
    std::string report;
    int crossingsOnDisk;
};

const std::string kBefore = "the report before";

const Case kCases[] = {
    {"success keeps what the command wrote",
     [](Session& s, Progress&) {
         ReplaceReport(s);
         AppendPostedCrossing(s);
     },
     true, false, std::nullopt, false, std::nullopt, std::nullopt, "part of a report", 2},
    {"failure drops the pending record and keeps the report as the command left it",
     [](Session& s, Progress&) {
         ReplaceReport(s);
         AppendPostedCrossing(s);
         LeaveCrossingPending(s);
         throw Error("Field 'KG' is empty");
     },
     true, false, "Field 'KG' is empty", false, std::nullopt, std::nullopt, "part of a report", 2},
    {"stop puts the report back and keeps the tables as after a failure",
     [](Session& s, Progress& progress) {
         ReplaceReport(s);
         AppendPostedCrossing(s);
         LeaveCrossingPending(s);
         progress.Step(1, 2);
     },
     true, true, std::nullopt, false, std::nullopt, std::nullopt, kBefore, 2},
    {"failure without a progress to stop keeps the report as the command left it",
     [](Session& s, Progress&) {
         ReplaceReport(s);
         throw Error("Cannot open file x");
     },
     false, false, "Cannot open file x", false, std::nullopt, std::nullopt, "part of a report", 1},
    {"failure at a line of the report area tells the line",
     [](Session&, Progress&) { throw ImportLineError("Line 3 has 4 fields", 2); }, true, false,
     "Line 3 has 4 fields", false, 2, std::nullopt, kBefore, 1},
    {"failure at a crossing tells the crossing",
     [](Session&, Progress&) { throw CrossingError("Value out of range", 2, "3", "41"); }, true,
     false, "Value out of range", false, std::nullopt, FailingCrossing{2, "3", "41"}, kBefore, 1},
    {"failure that is no kraneol::Error ends in the outcome too",
     [](Session&, Progress&) { throw std::bad_alloc(); }, true, false, std::bad_alloc().what(),
     false, std::nullopt, std::nullopt, kBefore, 1},
    {"clean-up failure after a failure is added to its message",
     [](Session& s, Progress&) {
         AppendPostedCrossing(s);
         FillTheDisk(s);
         throw Error("Field 'KG' is empty");
     },
     true, false, "Field 'KG' is empty. Cannot ", true, std::nullopt, std::nullopt, kBefore, 1},
    {"flush failure after a success is the failure",
     [](Session& s, Progress&) {
         AppendPostedCrossing(s);
         FillTheDisk(s);
     },
     true, false, "Cannot ", true, std::nullopt, std::nullopt, kBefore, 1},
    {"clean-up failure after a stop is the failure, and the report still goes back",
     [](Session& s, Progress& progress) {
         ReplaceReport(s);
         AppendPostedCrossing(s);
         FillTheDisk(s);
         progress.Step(1, 2);
     },
     true, true, "Cannot ", true, std::nullopt, std::nullopt, kBefore, 1},
};

class CommandRunTest : public ::testing::TestWithParam<Case> {
protected:
    CommandRunTest() : session_(Prepare(dir_)) {
        session_.tables.OpenAll();
        session_.report.Add(kBefore);
        AppendPostedCrossing(session_);
        session_.tables.Flush();
    }
    ~CommandRunTest() override {
        FileFaults::Disarm();
        try {
            session_.tables.CloseAll();
        } catch (const std::exception&) {
        }
    }

    static std::filesystem::path Prepare(const TempDir& dir) {
        EnsureDatabaseDirectory(dir / "db");
        return dir / "db";
    }

    // The records of Cross.dbf as another reader of the file finds them.
    int CrossingsOnDisk() const {
        SurveyTables fresh(dir_ / "db");
        fresh.crossings.Open();
        const int count = fresh.crossings.RecordCount();
        fresh.crossings.Close();
        return count;
    }

    TempDir dir_;
    Session session_;
};

TEST_P(CommandRunTest, OutcomeAndWhatStays) {
    const Case& c = GetParam();
    StoppingProgress stopping;
    Progress& progress = c.stoppable ? static_cast<Progress&>(stopping) : Progress::None();
    const CommandOutcome outcome =
        RunCommand(session_, progress, [&](Progress& given) { c.command(session_, given); });
    FileFaults::Disarm();

    EXPECT_EQ(outcome.cancelled, c.cancelled);
    EXPECT_EQ(outcome.Done(), !c.cancelled && !c.failure);
    ASSERT_EQ(outcome.failure.has_value(), c.failure.has_value());
    if (c.failure && c.failurePrefix) {
        EXPECT_EQ(outcome.failure->substr(0, c.failure->size()), *c.failure);
    } else if (c.failure) {
        EXPECT_EQ(*outcome.failure, *c.failure);
    }
    EXPECT_EQ(outcome.failingLine, c.failingLine);
    EXPECT_EQ(outcome.failingCrossing, c.failingCrossing);

    ASSERT_EQ(session_.report.Count(), 1u);
    EXPECT_EQ(session_.report.Line(0), c.report);
    EXPECT_EQ(session_.tables.crossings.State(), TableState::Browse);
    if (!c.failurePrefix) {
        EXPECT_EQ(CrossingsOnDisk(), c.crossingsOnDisk);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return test::CaseName(info.param.name);
                         });

// The user's edit of a crossing, left in the grid, is the table's before the command runs: a
// command that fails still leaves it stored.
TEST_F(CommandRunTest, StoresTheUsersEditBeforeTheCommandRuns) {
    session_.tables.crossings.Append();
    session_.tables.crossing.kg.SetNumber(9);
    PatientProgress progress;
    const CommandOutcome outcome = RunCommand(session_, progress, [&](Progress&) {
        EXPECT_EQ(session_.tables.crossings.State(), TableState::Browse);
        throw Error("Field 'KG' is empty");
    });
    EXPECT_TRUE(outcome.failure);
    EXPECT_EQ(CrossingsOnDisk(), 2);
}

// A stop that left the report untouched leaves it as it was, change counter included, so that
// the window does not show it again.
TEST_F(CommandRunTest, StopBeforeTheReportChangedLeavesItUntouched) {
    const std::size_t revision = session_.report.Revision();
    StoppingProgress progress;
    const CommandOutcome outcome =
        RunCommand(session_, progress, [](Progress& given) { given.Step(0, 1); });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(session_.report.Revision(), revision);
}

// Put back after a stop, the report is one more change, so that a view showing the part
// refreshes.
TEST_F(CommandRunTest, ReportPutBackIsANewRevision) {
    StoppingProgress progress;
    std::size_t during = 0;
    RunCommand(session_, progress, [&](Progress& given) {
        ReplaceReport(session_);
        during = session_.report.Revision();
        given.Step(0, 1);
    });
    EXPECT_GT(session_.report.Revision(), during);
    EXPECT_EQ(session_.report.Text(), kBefore + "\r\n");
}

}  // namespace
}  // namespace kraneol
