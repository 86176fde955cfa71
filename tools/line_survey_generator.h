#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

// A synthetic magnetic survey as line data in the XYZ exchange layout, for the benchmarks, the
// examples and the end-to-end tests of the crossing finder. It depends on nothing of Kraneol.
namespace kraneol::bench {

// How the TIME column is written.
enum class TimeForm {
    SecondsOfDay,  // "30125.40"
    DecimalHours,  // "8.3681667"
    Clock,         // "08:22:05.40"
};

struct LineSurveyOptions {
    // Readings in the whole file, shared out evenly over the lines (at least 2 a line).
    std::size_t points = 200000;
    std::uint64_t seed = 1;
    int surveyLines = 200;
    int tieLines = 10;
    // Distance between neighbouring survey lines, m; the survey area is a square of side
    // surveyLines × lineSpacing, and the tie lines share its other side evenly.
    double lineSpacing = 100.0;
    // Ground speed on the lines and between them, m/s.
    double speed = 60.0;
    // Time for a turn from one line onto the next, s, on top of the flight between them.
    double turnSeconds = 120.0;
    // Time of day at which the survey starts, s.
    double startSecond = 7.0 * 3600.0;
    TimeForm timeForm = TimeForm::SecondsOfDay;
    // Peak-to-peak range of the daily variation over the 24 hours, nT (the curve of
    // DailyVariation in survey_generator.h).
    double amplitude = 30.0;
    // Standard deviation of the noise on each reading, nT.
    double noise = 0.5;
    // Share (0..1) of the readings written as a gap, "*".
    double gapRate = 0.0;
    // Standard deviations of a constant offset (nT) and of a linear drift in time (nT/h, from the
    // line's first reading) that each line gets, as a sensor offset or drift of its flight would
    // put in: each reading gains offset + drift * (t - t_first) / 3600. Drawn from a random
    // stream of their own, so that 0 (the default) gives the bytes of a survey without them.
    double lineOffset = 0.0;
    double lineDrift = 0.0;
    // Whether the tie lines get offsets and drifts too; without, they are the clean reference
    // that tie-line levelling assumes.
    bool tieErrors = true;
    // The base station's record (written only when asked for): a reading every `baseInterval`
    // seconds, of `baseLevel` plus the same daily variation plus noise of standard deviation
    // `baseNoise` (nT) drawn from a stream of its own.
    double baseInterval = 10.0;
    double baseNoise = 0.1;
    double baseLevel = 49500.0;
};

// What a line was given on top of the field and the daily variation.
struct LineTruth {
    int number;
    bool tie;
    double offset;       // nT
    double drift;        // nT/h
    double startSecond;  // the time of day of its first reading, s
};

// The side of the square survey area, m.
double SurveySide(const LineSurveyOptions& options);

// The number of the first tie line: the smallest power of ten above the number of survey lines
// plus one (survey lines 1..200 have tie lines 1001, 1002, ...), so that no tie line shares a
// number with a survey line.
int FirstTieLine(const LineSurveyOptions& options);

// The anomaly field of the survey area, nT: about 50,000 nT with a regional gradient and a dozen
// smooth bodies of ±50..400 nT, a few per cent of the area wide. The same seed and side give the
// same field.
class AnomalyField {
public:
    AnomalyField(std::uint64_t seed, double side);
    double operator()(double x, double y) const;

private:
    struct Body {
        double x, y, width, amplitude;
    };
    double base_, gradientX_, gradientY_;
    std::vector<Body> bodies_;
};

// Writes the survey: a comment line "/ X Y TIME FIELD" naming the columns, then one block a line
// in the order the lines were flown, each started by "Line N" (survey lines 1..surveyLines, from
// west to east) or "Tie N" (tie lines from FirstTieLine, from south to north), each row four
// columns separated by one blank and ended by LF: X (east, m), Y (north, m) and the reading FIELD
// (nT) with two decimals after a ".", TIME as `timeForm` says.
//
// Survey lines run north-south, tie lines east-west, each with a slight smooth sway, every survey
// line crossing every tie line once. They are flown one after the other at `speed`, survey lines
// turn about (up, down, up, ...), a tie line after each share of survey lines, so that the ties are
// spread over the survey as the survey lines are; a line that would run past midnight waits and
// starts at midnight, so the time of day only grows along a line. A reading is the anomaly field
// at its point, plus DailyVariation of its time of day with `amplitude`, plus noise. The same
// options give the same bytes. Each line's offset and drift go to `truth` when given, in the order
// the lines were flown. When `base` is given, the base station's record goes to it as CSV: a
// header "time,field", then a row every baseInterval seconds (at whole multiples of it) from a
// minute before the survey's first reading to a minute after its last, the time of day as
// `timeForm` says (it starts again at 0 after midnight) and the field with two decimals. Raises
// std::invalid_argument when the options make no survey.
void GenerateLineSurvey(std::ostream& out, const LineSurveyOptions& options,
                        std::vector<LineTruth>* truth = nullptr, std::ostream* base = nullptr);

}  // namespace kraneol::bench
