#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "correction/accuracy_measure.h"
#include "data/report_lines.h"
#include "dbf/dbf.h"
#include "exchange/left_out_crossings.h"
#include "levelling.h"

namespace kraneol {

// The figures of one levelling, as the report shows them. `after` and its counts come from the
// crossings found anew on the levelled line data, or with the crossings table alone, from the
// model's residuals.
struct LevellingFigures {
    LevellingMethod method;
    LevellingModel model;
    std::size_t crossings = 0;
    std::size_t levelled = 0;  // lines corrected from their crossings
    std::size_t held = 0;      // control lines held by the method
    std::size_t left = 0;      // lines without a crossing, left as they are
    AccuracyMeasure before{};
    std::size_t crossingsAfter = 0;
    AccuracyMeasure after{};
    double largestAfter = 0;          // the largest |e'|
    std::size_t beyondTolerance = 0;  // the mis-ties after whose size is above `tolerance`
    // The lines with a note (LineNote bits), in the order of the network's lines.
    struct NotedLine {
        std::string name;  // as LineName shows it
        bool control;
        unsigned notes;
    };
    std::vector<NotedLine> notedLines{};
    // compare's figures: the accuracy at held-out crossings (NaN: not measured) with its spread,
    // and the count of the values the method takes from the data (24 hourly corrections, or the
    // model's terms for each levelled line), which decides a tie.
    double heldOut = std::numeric_limits<double>::quiet_NaN();
    double heldOutSpread = std::numeric_limits<double>::quiet_NaN();
    std::size_t heldOutFolds = 0;
    std::size_t parameters = 0;
    // Of `level`: the crossings left out of the fit beyond the tolerance, and of a robust fit its
    // spread and the crossings it down-weighted, the lowest weight first.
    std::size_t excluded = 0;
    bool robust = false;
    double robustSpread = 0;
    struct DownWeighted {
        std::string controlLine;  // as LineName shows them
        std::string surveyLine;
        double x;  // NaN for the crossings table
        double y;
        double misTie;  // before, nT
        double weight;
    };
    std::vector<DownWeighted> downWeighted{};
    // Of `level --exclude`: the crossings its list left out (the lines and the crossing's own
    // position) and the entries of the list that matched no crossing.
    std::vector<LeftOutCrossing> leftOut{};
    std::vector<LeftOutCrossing> notMatched{};
    // Of the base method: the record subtracted, and the readings it does not cover (outside it
    // or in a gap), left uncorrected.
    std::shared_ptr<const BaseStation> base{};
    std::size_t uncovered = 0;
};

// The notes that say the crossings do not determine a line's correction, or determine it badly:
// a parameter along a direction they miss, a standard error larger than its value, a correction
// far beyond the mis-ties.
inline constexpr unsigned kDoubtfulNotes =
    kConstantUndetermined | kDriftUndetermined | kConstantPoor | kDriftPoor | kLargeCorrection;
// How much worse, as a share of its own held-out figure (with its spread on top), a simpler
// levelling may do at the held-out crossings and still be named best over one whose lines carry
// more of those notes: the held-out crossings cannot see what the crossings do not determine.
inline constexpr double kDoubtfulMargin = 0.2;

// The lines of `row` with a note of kDoubtfulNotes.
std::size_t DoubtfulLines(const LevellingFigures& row);

// compare's verdict on `rows`: the one with the lowest held-out accuracy or, among the rows
// within that one's spread of it, the one with the fewest parameters (then the lowest held-out
// accuracy); the lowest accuracy after when no row was cross-validated. Then, while the one named
// has lines with a doubtful note, a row with fewer parameters and fewer such lines whose held-out
// figure is within kDoubtfulMargin of its own (plus its spread) takes its place (the lowest
// held-out figure of those). Returns the index of the best, whether a simpler row won a tie, and
// the row that the notes overruled.
struct Verdict {
    std::size_t best = 0;
    std::size_t lowest = 0;  // the lowest held-out figure
    bool tie = false;
    std::size_t tied = 0;                  // the row the tie rule named, before the notes
    std::optional<std::size_t> doubted{};  // the first row the doubtful notes overruled
};
Verdict BestLevelling(const std::vector<LevellingFigures>& rows);

// The figures of `levelling` of `network`, with `after` the mis-ties after it (control minus
// survey reading), at every crossing found anew or at every crossing of the network. Raises
// kraneol::Error when a count is beyond what the accuracy figures hold.
LevellingFigures FiguresOf(const LevellingNetwork& network, const Levelling& levelling,
                           const std::vector<double>& after, long double tolerance);

// The report of one levelling or, `comparing`, of several side by side with their held-out
// figures and compare's verdict (BestLevelling): `title` first, then the table of `rows`, the rule
// of the accuracy with `tolerance`; of one levelling, then the lines with a note. Numbers in
// `format`.
ReportLines LevellingReport(const std::string& title, const std::vector<LevellingFigures>& rows,
                            bool comparing, long double tolerance, NumberFormat format);

// compare's check of the hourly method against the base station: for each hour of the day, the
// smoothed correction of `run` beside the mean of the base record's variation in that hour and
// their difference, then the root mean square and the mean of the differences over the hours
// that have both (an hour whose smoothing saw no crossing has no correction). Added to `report`.
void AddHourlyBesideBase(ReportLines& report, const CorrectionRun& run, const BaseStation& base,
                         NumberFormat format);

}  // namespace kraneol
