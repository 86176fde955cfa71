/*
 * Builds the per-line view of a survey: which runs and crossings belong to each line, and how
 * large its mis-ties are before and after a levelling. The network numbers the lines first, since
 * its line count sizes the other vectors. One pass over the runs and one over the ties then gather
 * indices and sums, and a last pass turns the sums into root mean squares.
 */
#include "survey_line_index.h"

#include <cmath>

namespace kraneol {
namespace {

// The root mean square of the finite values summed in `sum` over `count`; NaN of none.
double RootMeanSquare(double sum, std::size_t count) {
    return count == 0 ? std::numeric_limits<double>::quiet_NaN()
                      : std::sqrt(sum / static_cast<double>(count));
}

}  // namespace

SurveyLineIndex IndexSurveyLines(const LineSurvey& survey, const std::vector<double>& after) {
    SurveyLineIndex index;
    index.lines = NetworkOfLineData(survey.data, TimesAlongLines(survey.data), survey.crossings);
    const std::size_t lineCount = index.LineCount();
    index.runsOfLine.resize(lineCount);
    index.crossingsOfLine.resize(lineCount);
    index.figures.resize(lineCount);
    for (std::size_t run = 0; run < survey.data.lines.size(); ++run) {
        const std::size_t line = index.lines.lineOfRun[run];
        index.runsOfLine[line].push_back(run);
        // A line may have several runs, so their sizes add up: runs of 120 and 80 points give 200.
        index.figures[line].points += survey.data.lines[run].end - survey.data.lines[run].begin;
    }
    std::vector<double> sumBefore(lineCount, 0);
    std::vector<double> sumAfter(lineCount, 0);
    std::vector<std::size_t> countAfter(lineCount, 0);
    const std::vector<MisTie>& ties = index.lines.network.ties;
    for (std::size_t c = 0; c < ties.size(); ++c) {
        const double before = ties[c].Error();
        // A crossing beyond the end of `after` counts as having no levelled mis-tie, so an empty
        // `after` leaves every rmsAfter NaN.
        const double levelled = c < after.size() ? after[c] : std::nan("");
        // Each crossing counts in full for both of its lines, so the crossings summed over the
        // lines come to twice the number of ties.
        for (const std::size_t line : {ties[c].controlLine, ties[c].surveyLine}) {
            index.crossingsOfLine[line].push_back(c);
            ++index.figures[line].crossings;
            sumBefore[line] += before * before;
            // One NaN would spoil the whole sum, so such crossings are skipped and the rest
            // counted apart. Levelled mis-ties of 3, 4 and NaN give the root of 25 / 2, about
            // 3.54, not of 25 / 3.
            if (std::isfinite(levelled)) {
                sumAfter[line] += levelled * levelled;
                ++countAfter[line];
            }
        }
    }
    for (std::size_t line = 0; line < lineCount; ++line) {
        LineFigures& figures = index.figures[line];
        figures.rmsBefore = RootMeanSquare(sumBefore[line], figures.crossings);
        figures.rmsAfter = RootMeanSquare(sumAfter[line], countAfter[line]);
    }
    return index;
}

}  // namespace kraneol
