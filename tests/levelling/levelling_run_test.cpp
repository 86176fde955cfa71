// Levelling a whole survey: the figures after come from the crossings found anew on the levelled
// line data and agree with the model's residuals; the step form gives Cross_1.dbf's readings; the
// failures write nothing.
#include "levelling/levelling_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "dbf/dbf.h"
#include "exchange/crossing_line_text.h"
#include "exchange/write_crossing_lines.h"
#include "open_session.h"
#include "same_crossings.h"
#include "survey_test_tables.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::Example;
using test::ExpectSameCrossings;
using test::OpenSession;
using test::QuietNotifier;

// One pair of method and model that a test runs through. The pairs listed in the tests below leave
// out Hourly with Step, since those loops pass LevelNetwork a null run and the step form is given
// a CorrectionRun.
struct MethodModel {
    LevellingMethod method;
    LevellingModel model;
};

// Two independent ways to the same number: the model's residual of each tie, and the mis-tie read
// off crossings recomputed after every point of the line data has been corrected. They agree only
// if the network, the corrections of the points and the interpolation at a crossing share the same
// signs and times.
TEST(LevellingRun, CrossingsFoundAnewAgreeWithTheModelsResiduals) {
    OpenSession s;
    s.Cross(Example("lines.xyz"));
    const LineSurvey& survey = *s.session.Survey();
    const LineTimes times = TimesAlongLines(survey.data);
    // Tie k of the network stands for crossing k of the survey; the loop below relies on this
    // shared order when it compares the two by index.
    const LineDataNetwork lines = NetworkOfLineData(survey.data, times, survey.crossings);
    for (const MethodModel& m : {MethodModel{LevellingMethod::Lines, LevellingModel::Constant},
                                 MethodModel{LevellingMethod::Lines, LevellingModel::Drift},
                                 MethodModel{LevellingMethod::Network, LevellingModel::Constant},
                                 MethodModel{LevellingMethod::Network, LevellingModel::Drift}}) {
        SCOPED_TRACE(std::string(MethodName(m.method)) + " " + std::string(ModelName(m.model)));
        const Levelling levelling = LevelNetwork(lines.network, m.method, m.model, nullptr);
        const std::vector<double> levelled = LevelledReadings(survey, lines, times, levelling);
        const std::vector<Crossing> anew = LevelledCrossings(survey, levelled);
        // An assertion rather than an expectation, because the loop indexes the ties and the
        // survey's crossings with the same k and would run past the end if the counts differed.
        ASSERT_EQ(anew.size(), lines.network.ties.size());
        double largest = 0;
        for (std::size_t k = 0; k < anew.size(); ++k) {
            // The line numbers are checked first, so that a lost or reordered crossing shows up as
            // such and not as a wrong residual.
            ASSERT_EQ(anew[k].controlLine, survey.crossings[k].controlLine);
            ASSERT_EQ(anew[k].surveyLine, survey.crossings[k].surveyLine);
            // A mis-tie is the control reading minus the survey reading; the opposite order would
            // flip the sign against Residual.
            const double found = anew[k].control.reading - anew[k].survey.reading;
            largest = std::max(largest, std::fabs(found));
            EXPECT_NEAR(found, levelling.Residual(lines.network, lines.network.ties[k]), 1e-7);
        }
        // If all mis-ties after were zero, the comparison above would hold trivially; one that is
        // not zero shows that real residuals were compared.
        EXPECT_GT(largest, 0);
    }
}

// The crossings after a levelling, taken from those found before, are to the bit those of a new
// search on the levelled readings; so are they where a levelled reading breaks a track.
TEST(LevellingRun, CrossingsAfterAreThoseOfANewSearch) {
    OpenSession s;
    s.Cross(Example("lines.xyz"));
    const LineSurvey& survey = *s.session.Survey();
    const LineTimes times = TimesAlongLines(survey.data);
    const LineDataNetwork lines = NetworkOfLineData(survey.data, times, survey.crossings);
    for (const MethodModel& m : {MethodModel{LevellingMethod::Lines, LevellingModel::Constant},
                                 MethodModel{LevellingMethod::Lines, LevellingModel::Drift},
                                 MethodModel{LevellingMethod::Network, LevellingModel::Constant},
                                 MethodModel{LevellingMethod::Network, LevellingModel::Drift}}) {
        SCOPED_TRACE(std::string(MethodName(m.method)) + " " + std::string(ModelName(m.model)));
        const Levelling levelling = LevelNetwork(lines.network, m.method, m.model, nullptr);
        std::vector<double> levelled = LevelledReadings(survey, lines, times, levelling);
        // The new search serves as the reference: LevelledCrossings starts from the crossings the
        // survey already has, so any shortcut it takes must give the same list as finding them
        // from nothing.
        ExpectSameCrossings(LevelledCrossings(survey, levelled),
                            CrossingsFoundAnew(survey, levelled));
        // A gap in the levelled readings at the first crossing's control point.
        levelled[survey.crossings.front().control.point] = std::numeric_limits<double>::quiet_NaN();
        const std::vector<Crossing> broken = LevelledCrossings(survey, levelled);
        // A NaN reading at the control point leaves no segment there to interpolate on, so at
        // least the first crossing must vanish. Without this check the comparison below could pass
        // with a gap that had no effect.
        EXPECT_LT(broken.size(), survey.crossings.size());
        ExpectSameCrossings(broken, CrossingsFoundAnew(survey, levelled));
    }
}

// Each point takes the correction of the run that holds it, the last one listed where runs
// overlap; a point of no run, and one without a reading, none.
TEST(LevellingRun, EachPointTakesTheCorrectionOfItsRun) {
    // NaN stands both for a missing reading in the input and for no correction in the expected
    // values.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<SurveyLine> runs;
        std::vector<double> expected;
    };
    // A run holds the points from begin up to but not including end. In the second case run 2
    // holds points 4 and 5, run 1 points 1 and 2, and run 3 points 2 to 5. Run 3 is listed last
    // and so wins points 2 to 4 with 30, point 1 keeps 10, and point 5 gets none because it has no
    // reading.
    const Case cases[] = {
        {"in order, with points of no run",
         {{1, false, 1, 3}, {2, false, 4, 6}},
         {kNone, 10, 10, kNone, 20, kNone, kNone}},
        {"out of order and overlapping",
         {{2, false, 4, 6}, {1, false, 1, 3}, {3, false, 2, 6}},
         {kNone, 10, 30, 30, 30, kNone, kNone}},
        {"a run of no point beside the next",
         {{1, false, 2, 2}, {2, false, 2, 5}},
         {kNone, kNone, 20, 20, 20, kNone, kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineSurvey survey;
        // Seven points, an hour apart, of which only point 5 has no reading. Points 0 and 6 lie
        // outside the runs of each case, so both ends of the data are tried without a run.
        for (int p = 0; p < 7; ++p)
            survey.data.points.push_back({0, 1.0 * p, 3600.0 * p, p == 5 ? kNone : 50000.0});
        survey.data.lines = c.runs;
        LineDataNetwork lines;
        // With the constant model the first coefficient is the whole correction, whatever the time
        // of the point, so the expected values need no drift term.
        Levelling levelling{LevellingMethod::Network, LevellingModel::Constant, {}, {}, 0, {}, 0};
        for (std::size_t k = 0; k < c.runs.size(); ++k) {
            lines.network.lines.push_back({c.runs[k].number, false, 0});
            // Run k belongs to line k of the network, and the corrections of the lines are kept in
            // that same order; the three lists must grow together.
            lines.lineOfRun.push_back(k);
            levelling.lines.emplace_back();
            // Ten times the line number makes each correction tell which run it came from: 30 can
            // only be run 3.
            levelling.lines.back().coefficients[0] = 10.0 * c.runs[k].number;
        }
        const LineTimes times = TimesAlongLines(survey.data);
        // The corrections are asked for in both ways, the whole survey at once and one point at a
        // time, and must be the same by either.
        const std::vector<double> corrections = PointCorrections(survey, lines, times, levelling);
        const PointCorrector correction(survey, lines, times, levelling);
        ASSERT_EQ(corrections.size(), c.expected.size());
        for (std::size_t p = 0; p < c.expected.size(); ++p) {
            // NaN never compares equal to itself, so a point expected to have no correction needs
            // a test of its own instead of EXPECT_EQ.
            if (std::isnan(c.expected[p])) {
                EXPECT_TRUE(std::isnan(corrections[p])) << p;
                EXPECT_TRUE(std::isnan(correction(p))) << p;
            } else {
                EXPECT_EQ(corrections[p], c.expected[p]) << p;
                EXPECT_EQ(correction(p), c.expected[p]) << p;
            }
        }
    }
}

// Runs in order over thousands of points, beginning and ending beside the boundaries of the
// buckets the corrector looks a point's run up in, some of no point, with points of no run between
// them: every point takes the correction of the run that holds it.
TEST(LevellingRun, EveryPointOfManyRunsTakesTheCorrectionOfItsRun) {
    // Ends are exclusive, so runs 3 and 5 hold no point and run 6 holds point 3000 alone. Points
    // 2048 to 2999 and 4096 to 4099 belong to no run. The edges fall on and beside 1024, 2048 and
    // 4096; if the bucket size of the corrector changes, they have to move with it to keep testing
    // the boundaries.
    const std::vector<SurveyLine> runs = {{1, false, 0, 1023},    {2, false, 1023, 1025},
                                          {3, false, 1025, 1025}, {4, false, 1025, 2048},
                                          {5, false, 2049, 2049}, {6, false, 3000, 3001},
                                          {7, false, 3001, 4096}, {8, false, 4100, 5000}};
    LineSurvey survey;
    // Every point has a reading here, so a missing correction can only mean that no run holds the
    // point.
    for (int p = 0; p < 5000; ++p) survey.data.points.push_back({0, 1.0 * p, 1.0 * p, 50000.0});
    survey.data.lines = runs;
    LineDataNetwork lines;
    Levelling levelling{LevellingMethod::Network, LevellingModel::Constant, {}, {}, 0, {}, 0};
    for (std::size_t k = 0; k < runs.size(); ++k) {
        lines.network.lines.push_back({runs[k].number, false, 0});
        lines.lineOfRun.push_back(k);
        levelling.lines.emplace_back();
        levelling.lines.back().coefficients[0] = 10.0 * runs[k].number;
    }
    const LineTimes times = TimesAlongLines(survey.data);
    const PointCorrector correction(survey, lines, times, levelling);
    for (std::size_t p = 0; p < survey.data.points.size(); ++p) {
        // The expected value comes from a plain scan over all runs, which uses no buckets and so
        // cannot share a mistake with the lookup under test. A later run would overwrite an
        // earlier one, the same rule as for overlapping runs, though none overlap here.
        double expected = std::numeric_limits<double>::quiet_NaN();
        for (const SurveyLine& run : runs)
            if (run.begin <= p && p < run.end) expected = 10.0 * run.number;
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(correction(p))) << p;
        } else {
            EXPECT_EQ(correction(p), expected) << p;
        }
    }
}

// At a crossing whose segment ends lie in the crossing's hour on both lines, the step form's
// levelled readings are the corrected readings of Cross_1.dbf.
TEST(LevellingRun, StepFormGivesTheReadingsOfTheCorrectedTable) {
    OpenSession s;
    s.Cross(Example("lines.xyz"));
    SurveyTables& tables = s.session.tables;
    QuietNotifier notifier;
    // These steps depend on their order: the crossings go into the tables, their differences are
    // taken, and only then does the correction fill run, from which the step form is levelled
    // further down.
    WriteCrossingLines(s.session.report, tables);
    CrossingDifferences(tables, "18", notifier);
    CorrectionRun run;
    VariationCorrection(tables, s.session.hours, s.session.report, "18", &run);

    const LineSurvey& survey = *s.session.Survey();
    const LineTimes times = TimesAlongLines(survey.data);
    const LineDataNetwork lines = NetworkOfLineData(survey.data, times, survey.crossings);
    const Levelling step =
        LevelNetwork(lines.network, LevellingMethod::Hourly, LevellingModel::Step, &run);
    const std::vector<Crossing> anew =
        LevelledCrossings(survey, LevelledReadings(survey, lines, times, step));
    // The table is walked record by record beside the crossings found anew, so both must have the
    // same length and order.
    ASSERT_EQ(anew.size(), static_cast<std::size_t>(tables.correctedCrossings.RecordCount()));

    // True when both ends of the segment that holds the crossing, the point before it and the one
    // after, fall in the crossing's own hour. The step form corrects each point by its hour; for a
    // segment from 9:59 to 10:01 the levelled reading would mix the corrections of two hours and
    // could not be expected to match the table's.
    const auto withinHour = [&](const CrossingSide& side) {
        const int hour = HourOfDay(side.time);
        return HourOfDay(survey.data.points[side.point].time) == hour &&
               HourOfDay(survey.data.points[side.point + 1].time) == hour;
    };
    std::size_t compared = 0;
    std::size_t k = 0;
    // The index moves in the loop header together with the record, so the continue below skips a
    // crossing without putting the two out of step.
    for (tables.correctedCrossings.First(); !tables.correctedCrossings.Eof();
         tables.correctedCrossings.Next(), ++k) {
        if (!withinHour(survey.crossings[k].control) || !withinHour(survey.crossings[k].survey))
            continue;
        ++compared;
        // The table keeps 8 decimals of the interpolated reading.
        EXPECT_NEAR(anew[k].control.reading, tables.corrected.tkg.AsNumber(), 1e-7) << k;
        EXPECT_NEAR(anew[k].survey.reading, tables.corrected.tg.AsNumber(), 1e-7) << k;
    }
    // Guards against a test that skips nearly everything: more than half of the crossings must
    // really have been compared.
    EXPECT_GT(compared, anew.size() / 2);
}

// Levelling can also work from the crossings table alone. Only the corrections can be written
// then, as there are no points of line data to correct.
TEST(LevellingRun, LevelsTheCrossingsTableWithoutLineData) {
    OpenSession s;
    using test::AppendCrossing;
    // Control 101 across survey lines 1 and 2, control 102 across 1: e = 4, -2, 6.
    AppendCrossing(s.session.tables,
                   {.kg = 101, .gals = 1, .timekg = 8, .tkg = 104, .timeg = 9, .tg = 100});
    AppendCrossing(s.session.tables,
                   {.kg = 102, .gals = 1, .timekg = 8, .tkg = 98, .timeg = 10, .tg = 100});
    AppendCrossing(s.session.tables,
                   {.kg = 101, .gals = 2, .timekg = 9, .tkg = 106, .timeg = 12, .tg = 100});
    // The empty path asks for no levelled line data, which would be refused without a survey in
    // the session.
    LevellingRequest request{
        LevellingMethod::Lines, LevellingModel::Constant, {}, s / "corrections.csv", {}};
    LevelSurvey(s.session, request);
    EXPECT_EQ(test::ReadFileBytes(s / "corrections.csv"),
              "line,kind,method,model,constant,drift,crossings,rms_residual,reference_time,"
              "constant_se,drift_se,span_hours,note\r\n"
              "101,control,lines,constant,0,0,2,2.1213203435596424,30600,,,1,\r\n"
              "1,survey,lines,constant,-1,0,2,3,34200,3,,1,constant_poor\r\n"
              "102,control,lines,constant,0,0,1,3,30600,,,0,\r\n"
              "2,survey,lines,constant,-6,0,1,0,45000,,,0,\r\n");
    // Line 1: residuals 3 and -3 with one degree of freedom: s^2 = 18, se = sqrt(18 / 2) = 3,
    // above |-1|. Line 2 has no degree of freedom left.
    ASSERT_GE(s.session.report.Count(), 3u);
    EXPECT_EQ(s.session.report.Line(0), "Выравнивание съёмки по таблице пересечений");
    // Before: sqrt((16 + 4 + 36) / 6); after: residuals 3, -3, 0, sqrt(18 / 6).
    const std::string row(s.session.report.Line(2));
    // The spaces in front belong to the pattern, so that the figure cannot match as the tail of a
    // longer number.
    EXPECT_NE(row.find("   3.06"), std::string::npos) << row;
    EXPECT_NE(row.find("   1.73"), std::string::npos) << row;
}

// A progress that stops the command at its first step.
class Stop : public Progress {
public:
    // Throws whatever the step and the total are, so a levelling is broken off as soon as it first
    // reports progress.
    void Step(std::size_t, std::size_t) override { throw CommandCancelled(); }
};

// Goes through the refusals in turn, then a cancellation, then a failed write at every possible
// place. After each group both outputs must still hold their old bytes.
TEST(LevellingRun, FailuresAndCancellationWriteNothing) {
    OpenSession s;
    // Both outputs exist beforehand with known contents, so a file that was emptied, removed or
    // half written is noticed as well as one that was replaced.
    test::WriteFileBytes(s / "levelled.xyz", "old");
    test::WriteFileBytes(s / "corrections.csv", "old");
    const LevellingRequest request{LevellingMethod::Network,
                                   LevellingModel::Drift,
                                   s / "levelled.xyz",
                                   s / "corrections.csv",
                                   {}};
    const auto unchanged = [&] {
        EXPECT_EQ(test::ReadFileBytes(s / "levelled.xyz"), "old");
        EXPECT_EQ(test::ReadFileBytes(s / "corrections.csv"), "old");
    };
    // A marker in the report: if it is still the first line after the refusals, none of them has
    // touched the report.
    s.session.report.SetText("kept");
    // No survey is in the session yet. With a levelled file requested, the missing line data is
    // what gets reported; without any file, as in the next call, it is the missing crossings.
    EXPECT_EQ(test::ErrorMessageOf([&] { LevelSurvey(s.session, request); }),
              "Для выровненных данных линий нужны данные линий съёмки: сначала найдите в них "
              "пересечения (\"Найти пересечения...\", cross)");
    EXPECT_EQ(
        test::ErrorMessageOf([&] {
            LevelSurvey(s.session, {LevellingMethod::Network, LevellingModel::Drift, {}, {}, {}});
        }),
        "Нет пересечений для выравнивания: сначала найдите или загрузите их");
    unchanged();

    s.Cross(test::FixturePath("linedata/survey.xyz"));
    s.session.report.SetText("kept");
    // The crossings are there now, but no correction has been run in this session, and the hourly
    // method cannot do without one.
    EXPECT_EQ(
        test::ErrorMessageOf([&] {
            LevelSurvey(s.session, {LevellingMethod::Hourly, LevellingModel::Step, {}, {}, {}});
        }),
        "Для выравнивания hourly нужен завершенный \"Расчет\" в этом сеансе");
    Stop stop;
    EXPECT_EQ(test::ErrorMessageOf([&] { LevelSurvey(s.session, request, stop); }),
              "Operation aborted");
    unchanged();
    // The levelled file must not be the line data the survey was read from. The message has to
    // name that path, so the user can see which file was meant.
    LevellingRequest overInput = request;
    overInput.levelledFile = test::FixturePath("linedata/survey.xyz");
    EXPECT_NE(test::ErrorMessageOf([&] {
                  LevelSurvey(s.session, overInput);
              }).find(": it is " + overInput.levelledFile.string() + ", the survey's line data"),
              std::string::npos);
    unchanged();
    EXPECT_EQ(s.session.report.Line(0), "kept");
    // A full disk at any write of either file says so, with the file, and leaves both old.
    for (std::uint64_t nth = 1;; ++nth) {
        FileFaults::Arm(FileFaults::Kind::DiskFullFrom, nth);
        const std::string message = test::ErrorMessageOf([&] { LevelSurvey(s.session, request); });
        // Read before Disarm, while the count still belongs to this levelling.
        const bool reached = FileFaults::Writes() >= nth;
        FileFaults::Disarm();
        // Fewer than nth writes means that the fault was never met and this levelling went
        // through. Both files are new by then, so the loop has to end before unchanged() is asked
        // again.
        if (!reached) break;
        SCOPED_TRACE(nth);
        EXPECT_TRUE(message == "Cannot write file " + (s / "levelled.xyz").string() +
                                   ": the disk is full" ||
                    message == "Cannot write file " + (s / "corrections.csv").string() +
                                   ": the disk is full")
            << message;
        unchanged();
        // A bound on the loop, in case the count of writes never falls below nth.
        ASSERT_LT(nth, 100u);
    }

    // The same request succeeds once nothing is in its way, which shows that the failures above
    // came from the faults and not from the request.
    LevelSurvey(s.session, request);
    EXPECT_NE(test::ReadFileBytes(s / "levelled.xyz"), "old");
    EXPECT_NE(test::ReadFileBytes(s / "corrections.csv"), "old");
}

#ifndef _WIN32
// A kill at any write of a level leaves the levelled line data and the corrections both old or,
// once the next replacement of the levelled file has looked (as the next level does first), both
// new: never the new levelled file beside the old corrections.
TEST(LevellingRun, AKillAnywhereLeavesBothOutputsOldOrBothNew) {
    OpenSession s;
    s.Cross(test::FixturePath("linedata/survey.xyz"));
    const LevellingRequest request{LevellingMethod::Network,
                                   LevellingModel::Drift,
                                   s / "levelled.xyz",
                                   s / "corrections.csv",
                                   {}};
    // An undisturbed levelling gives the bytes that count as new. The comparison below relies on
    // the same survey and request giving the same bytes each time.
    LevelSurvey(s.session, request);
    const std::string newLevelled = test::ReadFileBytes(s / "levelled.xyz");
    const std::string newCorrections = test::ReadFileBytes(s / "corrections.csv");
    int stops = 0;
    for (std::uint64_t nth = 1;; ++nth) {
        SCOPED_TRACE(nth);
        ASSERT_LT(nth, 100u);
        // Put back in every round, since the child of the round before may have got as far as
        // replacing them.
        test::WriteFileBytes(s / "levelled.xyz", "old levelled");
        test::WriteFileBytes(s / "corrections.csv", "old corrections");
        // Buffered output is copied by fork; flushing it first keeps the child from holding, and
        // perhaps printing, the parent's text a second time.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            // Armed after the fork, so only the child has the fault; the parent's own file
            // operations below run without one.
            FileFaults::Arm(FileFaults::Kind::StopBeforeWrite, nth);
            LevelSurvey(s.session, request);
            // Ends the child at once, without returning into the test runner or running the
            // parent's exit handlers.
            std::_Exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        // Any other status means the child was not stopped: it finished the levelling with fewer
        // than nth writes, and every place for a kill has been tried.
        if (WEXITSTATUS(status) != FileFaults::kStopStatus) break;
        ++stops;
        {
            // Stands in for the start of the next levelling, which settles a pair left half
            // replaced. It is dropped at the end of the block without its contents being put in
            // place, so the files read below are those the killed levelling left, once settled.
            FileReplacement next(s / "levelled.xyz", FileReplacement::NewFile::Private);
            next.HoldTarget("create file");
            next.CreateNew();
        }
        const std::string levelled = test::ReadFileBytes(s / "levelled.xyz");
        const std::string corrections = test::ReadFileBytes(s / "corrections.csv");
        const bool bothOld = levelled == "old levelled" && corrections == "old corrections";
        const bool bothNew = levelled == newLevelled && corrections == newCorrections;
        EXPECT_TRUE(bothOld || bothNew)
            << levelled.substr(0, 20) << " / " << corrections.substr(0, 20);
        // Once the pair is settled, its marker file must be gone from the directory too; one left
        // behind would still speak of a replacement under way.
        for (const auto& entry :
             std::filesystem::directory_iterator((s / "levelled.xyz").parent_path()))
            EXPECT_FALSE(entry.path().string().ends_with(".kraneol-pair")) << entry.path();
    }
    // The loop would also end cleanly if no child were ever stopped. At least five stops show that
    // the kills really fell within the writing.
    EXPECT_GT(stops, 4);
}
#endif

// The levelling keeps the crossings found anew for the map's after view, for the survey it
// levelled only: a failed levelling keeps the earlier ones, a new cross lets them go.
TEST(LevellingRun, KeepsTheLevelledCrossingsOfItsSurveyUntilANewCross) {
    OpenSession s;
    EXPECT_EQ(s.session.CrossingsAfterLevelling(), nullptr);
    s.Cross(Example("lines.xyz"));
    // Crossing a survey alone gives no crossings after; they exist only once a levelling has
    // succeeded.
    EXPECT_EQ(s.session.CrossingsAfterLevelling(), nullptr);

    LevelSurvey(s.session, {LevellingMethod::Network, LevellingModel::Constant, {}, {}, {}});
    const std::vector<Crossing>* kept = s.session.CrossingsAfterLevelling();
    ASSERT_NE(kept, nullptr);
    const LineSurvey& survey = *s.session.Survey();
    // From here the same levelling is worked out by hand from its parts, to compare with what the
    // session kept.
    const LineTimes times = TimesAlongLines(survey.data);
    const LineDataNetwork lines = NetworkOfLineData(survey.data, times, survey.crossings);
    const Levelling levelling =
        LevelNetwork(lines.network, LevellingMethod::Network, LevellingModel::Constant, nullptr);
    const std::vector<Crossing> anew =
        LevelledCrossings(survey, LevelledReadings(survey, lines, times, levelling));
    ASSERT_EQ(kept->size(), anew.size());
    // The differences are compared exactly, without a tolerance, as both sides come from the same
    // calculation on the same input.
    for (std::size_t k = 0; k < anew.size(); ++k)
        EXPECT_EQ(kept->at(k).control.reading - kept->at(k).survey.reading,
                  anew[k].control.reading - anew[k].survey.reading);

    // An hourly levelling without "Расчет" fails and leaves them.
    EXPECT_FALSE(
        test::ErrorMessageOf([&] {
            LevelSurvey(s.session, {LevellingMethod::Hourly, LevellingModel::Step, {}, {}, {}});
        }).empty());
    // The pointer itself is compared: the failed levelling must leave the very same list in place,
    // not an equal copy.
    EXPECT_EQ(s.session.CrossingsAfterLevelling(), kept);

    // The list that kept points to belongs to the earlier levelling and is let go here, so kept
    // must not be read after this call.
    s.Cross(test::FixturePath("linedata/survey.xyz"));
    EXPECT_EQ(s.session.CrossingsAfterLevelling(), nullptr);
}

}  // namespace
}  // namespace kraneol

namespace kraneol {
namespace {

// Copies the report into plain strings, which the test below can edit and compare as a whole.
std::vector<std::string> LinesOf(const ReportLines& report) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < report.Count(); ++i) lines.push_back(report.Get(i));
    return lines;
}

// Exact equality in which two NaNs count as equal. Points without a correction hold NaN, and
// comparing the vectors with == would report them as different.
bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!(a[k] == b[k] || (std::isnan(a[k]) && std::isnan(b[k])))) return false;
    return true;
}

// Leaving crossings out by the list is levelling the crossings list without them: the same
// corrections of every line and point, the same figures, and a report that only adds what was
// left out and what matched nothing.
TEST(LevellingRun, LeavingCrossingsOutIsLevellingWithoutThem) {
    for (const MethodModel& m : {MethodModel{LevellingMethod::Lines, LevellingModel::Constant},
                                 MethodModel{LevellingMethod::Network, LevellingModel::Constant},
                                 MethodModel{LevellingMethod::Network, LevellingModel::Drift}}) {
        SCOPED_TRACE(std::string(MethodName(m.method)) + " " + std::string(ModelName(m.model)));
        OpenSession listed;
        listed.Cross(Example("lines.xyz"));
        const LineSurvey& survey = *listed.session.Survey();
        // With four or more, crossing 1 and the last one are two different crossings, and at least
        // two are left to level by.
        ASSERT_GE(survey.crossings.size(), 4u);
        const std::size_t last = survey.crossings.size() - 1;
        const Crossing& first = survey.crossings[1];
        const Crossing& end = survey.crossings[last];
        LevellingRequest request;
        request.method = m.method;
        request.model = m.model;
        // The first entry lies 0.6 off in x and in y, about 0.85 m away and so within the 1 m
        // allowed; the second is exact. The third is at the right place with control and survey
        // line exchanged, so it matches nothing and must be reported as such.
        request.leftOut = {
            {std::to_string(first.controlLine), std::to_string(first.surveyLine), first.x + 0.6,
             first.y - 0.6},
            {std::to_string(end.controlLine), std::to_string(end.surveyLine), end.x, end.y},
            {std::to_string(end.surveyLine), std::to_string(end.controlLine), end.x, end.y},
        };
        LevelSurvey(listed.session, request);

        OpenSession removed;
        auto without = std::make_shared<LineSurvey>(survey);
        // The last one is erased first; erasing crossing 1 before it would shift the rest down and
        // make last point past the end.
        without->crossings.erase(without->crossings.begin() + static_cast<std::ptrdiff_t>(last));
        without->crossings.erase(without->crossings.begin() + 1);
        removed.session.KeepSurvey(without);
        // The same request is used again with its list emptied, so the two levellings differ in
        // the crossings of the survey alone.
        request.leftOut.clear();
        LevelSurvey(removed.session, request);

        const SurveyLevelling& a = *listed.session.LastLevelling();
        const SurveyLevelling& b = *removed.session.LastLevelling();
        // What was left out is kept as indices into the survey's crossings, in their order; the
        // entry that matched nothing adds none.
        EXPECT_EQ(a.leftOut, (std::vector<std::size_t>{1, last}));
        EXPECT_TRUE(b.leftOut.empty());
        ASSERT_EQ(a.levelling.lines.size(), b.levelling.lines.size());
        for (std::size_t line = 0; line < a.levelling.lines.size(); ++line) {
            EXPECT_EQ(a.levelling.lines[line].coefficients, b.levelling.lines[line].coefficients);
            EXPECT_EQ(a.levelling.lines[line].crossings, b.levelling.lines[line].crossings);
        }
        EXPECT_TRUE(SameNumbers(PointCorrections(a), PointCorrections(b)));
        // Crossings left out of the fit still get levelled readings, so the list after counts
        // every crossing of the survey.
        EXPECT_EQ(a.crossingsAfter.size(), survey.crossings.size());

        const std::vector<std::string> reportA = LinesOf(listed.session.report);
        std::vector<std::string> reportB = LinesOf(removed.session.report);
        const auto entry = [](std::int32_t control, std::int32_t survey, const Crossing& at) {
            return "  КГ " + std::to_string(control) + ", Г " + std::to_string(survey) + ", x " +
                   FixedText(at.x, 15, 2, {}) + ", y " + FixedText(at.y, 15, 2, {});
        };
        // The matched entries are printed at the place of the crossing found, not at the
        // coordinates given in the list: the first shows first.x although the list had first.x +
        // 0.6.
        const std::vector<std::string> added = {
            "Оставлены вне выравнивания по списку: 2 пересечений",
            entry(first.controlLine, first.surveyLine, first),
            entry(end.controlLine, end.surveyLine, end),
            "Строки списка без пересечения в пределах 1 м: 1",
            entry(end.surveyLine, end.controlLine, end),
        };
        // After the accuracy rule, the one line of the table's end.
        const auto rule = std::find_if(reportB.begin(), reportB.end(), [](const std::string& l) {
            return l.rfind("Точность:", 0) == 0;
        });
        ASSERT_NE(rule, reportB.end());
        // The crossings after a levelling are those of the survey with their levelled readings:
        // the survey without the two has two fewer, the listed one counts them all.
        const std::string fewer = " " + std::to_string(survey.crossings.size() - 2) + " ";
        const std::string all = " " + std::to_string(survey.crossings.size()) + " ";
        std::string& row = *(rule - 1);
        // The count of the survey without the two stands in the row twice, first for the crossings
        // fitted and then for those after. The first is right for both reports, so the search goes
        // on behind it and only the second is replaced: with 12 crossings, 10 stays and the later
        // 10 becomes 12.
        const std::size_t fitted = row.find(fewer);
        ASSERT_NE(fitted, std::string::npos) << row;
        const std::size_t after = row.find(fewer, fitted + fewer.size());
        ASSERT_NE(after, std::string::npos) << row;
        row.replace(after, fewer.size(), all);
        // Comes last, because the insertion can move the strings and leaves rule and row invalid.
        reportB.insert(rule + 1, added.begin(), added.end());
        EXPECT_EQ(reportA, reportB);
    }
}

// The weight each crossing had in the fit, kept parallel to every crossing of the survey: 0 for
// one the list left out or one beyond the tolerance, the robust fit's weight for the others in
// their order, 1 without a robust fit.
TEST(LevellingRun, KeepsTheWeightOfEveryCrossingInTheFit) {
    // The expected weights are rebuilt here from the readings alone and then compared with those
    // kept, once for the plain fit and once for the robust one.
    for (const bool robust : {false, true}) {
        SCOPED_TRACE(robust ? "robust" : "plain");
        OpenSession s;
        s.Cross(Example("lines.xyz"));
        s.session.regionVariation = "1";  // a tolerance of 3 nT
        const LineSurvey& survey = *s.session.Survey();
        const Crossing& listed = survey.crossings[1];
        LevellingRequest request;
        request.method = LevellingMethod::Network;
        request.model = LevellingModel::Constant;
        request.options.robust = robust;
        request.excludeBeyondTolerance = true;
        request.leftOut = {{std::to_string(listed.controlLine), std::to_string(listed.surveyLine),
                            listed.x, listed.y}};
        LevelSurvey(s.session, request);
        const SurveyLevelling& levelling = *s.session.LastLevelling();
        ASSERT_EQ(levelling.crossingWeights.size(), survey.crossings.size());
        EXPECT_EQ(levelling.leftOut, std::vector<std::size_t>{1});
        EXPECT_TRUE(levelling.excludeBeyondTolerance);
        EXPECT_EQ(levelling.options.robust, robust);
        // Counts the crossings that took part, and so is the index into the fit's own weights,
        // which have no entry for those left out. If crossings 1 and 2 are out, crossing 0 has
        // weight 0 of the fit and crossing 3 has weight 1.
        std::size_t fitted = 0;
        std::size_t beyond = 0;
        for (std::size_t c = 0; c < survey.crossings.size(); ++c) {
            const Crossing& crossing = survey.crossings[c];
            // Beyond means strictly more than the tolerance on either side; a mis-tie of exactly 3
            // stays in the fit.
            const bool out = std::fabs(crossing.control.reading - crossing.survey.reading) > 3;
            // The listed crossing is not counted here even if it is beyond the tolerance, so that
            // each crossing falls into just one group for the sum below.
            beyond += out && c != 1 ? 1 : 0;
            if (c == 1 || out) {
                EXPECT_EQ(levelling.crossingWeights[c], 0) << c;
                continue;
            }
            const double expected = robust ? levelling.levelling.weights.at(fitted) : 1.0;
            EXPECT_EQ(levelling.crossingWeights[c], expected) << c;
            ++fitted;
        }
        // Without a crossing beyond the tolerance, the exclusion would go untested.
        EXPECT_GT(beyond, 0u);
        EXPECT_EQ(fitted + beyond + 1, survey.crossings.size());
        if (robust) {
            // The fit must hold no weights past those compared above, which would belong to
            // crossings it should not have had.
            EXPECT_EQ(levelling.levelling.weights.size(), fitted);
        }
    }
}

// Every crossing left out leaves nothing to level: the clear refusal, and the session keeps
// what it had.
TEST(LevellingRun, LeavingEveryCrossingOutIsRefused) {
    OpenSession s;
    s.Cross(Example("lines.xyz"));
    LevellingRequest request;
    // The list is built from the crossings' own numbers and coordinates, so every entry matches
    // and nothing remains for the fit.
    for (const Crossing& c : s.session.Survey()->crossings)
        request.leftOut.push_back(
            {std::to_string(c.controlLine), std::to_string(c.surveyLine), c.x, c.y});
    EXPECT_THROW(LevelSurvey(s.session, request), Error);
    // No levelling came before in this session, so what it had is none; the refused one must not
    // be kept in part.
    EXPECT_EQ(s.session.LastLevelling(), nullptr);
}

}  // namespace
}  // namespace kraneol
