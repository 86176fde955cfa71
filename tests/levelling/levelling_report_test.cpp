// The figures of a levelling as the report counts them: the lines levelled, held and left, and
// the mis-ties after beyond the tolerance.
#include "levelling/levelling_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace kraneol {
namespace {

MisTie Tie(std::size_t control, std::size_t survey, double error) {
    return {control, survey, 36000, 36000, 10, 10, 50000 + error, 50000};
}

// Control lines 101 and 102 across survey lines 1 and 2; survey line 3 and control line 103
// meet nothing.
LevellingNetwork Survey() {
    return {{{101, true, 0},
             {102, true, 0},
             {1, false, 0},
             {2, false, 0},
             {3, false, 0},
             {103, true, 0}},
            {Tie(0, 2, 1), Tie(0, 3, 2), Tie(1, 2, 3), Tie(1, 3, 6)}};
}

TEST(LevellingFigures, CountLinesLevelledHeldAndLeft) {
    CorrectionRun run;
    const struct {
        LevellingMethod method;
        LevellingModel model;
        std::size_t levelled;
        std::size_t held;
        std::size_t left;
    } cases[] = {
        {LevellingMethod::Lines, LevellingModel::Constant, 2, 2, 2},
        {LevellingMethod::Lines, LevellingModel::Drift, 2, 2, 2},
        {LevellingMethod::Network, LevellingModel::Constant, 4, 0, 2},
        {LevellingMethod::Network, LevellingModel::Drift, 4, 0, 2},
        // One correction for every line, with crossings or without.
        {LevellingMethod::Hourly, LevellingModel::Step, 6, 0, 0},
    };
    const LevellingNetwork network = Survey();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(MethodName(c.method)) + " " + std::string(ModelName(c.model)));
        const Levelling levelling = LevelNetwork(network, c.method, c.model, &run);
        std::vector<double> after;
        for (const MisTie& tie : network.ties) after.push_back(levelling.Residual(network, tie));
        const LevellingFigures figures = FiguresOf(network, levelling, after, 54);
        EXPECT_EQ(figures.crossings, 4u);
        EXPECT_EQ(figures.levelled, c.levelled);
        EXPECT_EQ(figures.held, c.held);
        EXPECT_EQ(figures.left, c.left);
    }
}

TEST(LevellingFigures, CountTheMisTiesAfterBeyondTheTolerance) {
    const LevellingNetwork network = Survey();
    const Levelling levelling =
        LevelNetwork(network, LevellingMethod::Lines, LevellingModel::Constant, nullptr);
    const struct {
        std::vector<double> after;
        std::size_t beyond;
        double largest;
    } cases[] = {
        {{1, -2, 3}, 0, 3},
        {{54, -54, 0.5}, 0, 54},       // at the tolerance is within it
        {{54.01, -3, -60, 2}, 2, 60},  // either sign
        {{-100, -100, 100, 100, 1}, 4, 100},
    };
    for (const auto& c : cases) {
        const LevellingFigures figures = FiguresOf(network, levelling, c.after, 54);
        EXPECT_EQ(figures.crossingsAfter, c.after.size());
        EXPECT_EQ(figures.beyondTolerance, c.beyond) << c.after.front();
        EXPECT_EQ(figures.largestAfter, c.largest);
    }
}

// The report of one levelling names each line with a note and what the note says; a comparison
// lists none.
TEST(LevellingReport, ListsTheLinesWithANote) {
    const LevellingNetwork network = Survey();
    Levelling levelling =
        LevelNetwork(network, LevellingMethod::Network, LevellingModel::Constant, nullptr);
    for (LineCorrection& line : levelling.lines) line.notes = 0;
    levelling.lines[0].notes = kConstantPoor;
    levelling.lines[3].notes = kDriftUndetermined | kLargeCorrection;
    const std::vector<LevellingFigures> rows{FiguresOf(network, levelling, {0.5, -0.5}, 54)};
    const ReportLines report = LevellingReport("title", rows, false, 54, NumberFormat{});
    ASSERT_EQ(report.Count(), 7u);
    EXPECT_EQ(report.Line(4), "Линии с примечанием:");
    EXPECT_EQ(report.Line(5), "  контрольная 101: ошибка постоянной больше ее значения");
    EXPECT_EQ(report.Line(6),
              "  рядовая 2: дрейф не определен пересечениями; поправка больше 20 ср. кв. невязок "
              "до выравнивания");
    EXPECT_EQ(LevellingReport("title", rows, true, 54, NumberFormat{}).Count(), 5u);
}

}  // namespace
}  // namespace kraneol
