/*
 * Builds the text of a synthetic survey, taking line numbers, hours, noise and blunders from one
 * seeded generator. GenerateSurvey walks blocks, then control lines, then survey lines, and sums
 * field, daily variation and noise into the two readings of a crossing. Because the draws share
 * one sequence, adding, removing or reordering one changes the values drawn after it.
 */
#include "survey_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "split_mix_random.h"

namespace kraneol::bench {
namespace {

double RawVariation(double hour) {
    const double t = 2.0 * std::numbers::pi * (hour - 12.0) / 24.0;
    return -std::cos(t) + 0.4 * std::cos(2.0 * t + 2.8);
}

struct CurveScale {
    double mean;
    double range;
};

// Samples only the whole hours, the ones GenerateSurvey uses, so that the scaled curve spans
// exactly the amplitude on them.
CurveScale MeasureCurve() {
    double sum = 0, low = RawVariation(0), high = low;
    for (int h = 0; h < 24; ++h) {
        const double v = RawVariation(h);
        sum += v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    return {sum / 24.0, high - low};
}

// The reading rounded to hundredths, "." as separator, a trailing zero dropped: "50012.3",
// "50012.34", "50012.0".
void AppendReading(std::string& line, double value) {
    long long hundredths = std::llround(value * 100.0);
    // The sign goes first, since % on a negative number would give a digit below '0'. Testing
    // after rounding turns -0.004 into "0.0", without a sign.
    if (hundredths < 0) {
        line += '-';
        hundredths = -hundredths;
    }
    line += std::to_string(hundredths / 100);
    line += '.';
    const long long fraction = hundredths % 100;
    line += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) line += static_cast<char>('0' + fraction % 10);
}

// The field of the survey area at a crossing, the same for both of its readings, nT.
double BaseField(int controlLine, int surveyLine) {
    // Stays within 190 nT of 50000 and cancels out in the difference of the two readings.
    return 50000.0 + 150.0 * std::sin(0.031 * surveyLine) * std::cos(0.057 * controlLine) +
           40.0 * std::sin(0.17 * surveyLine + 0.11 * controlLine);
}

}  // namespace

double DailyVariation(double hour, double amplitude) {
    // Measured once, on the first call; the amplitude is applied afterwards, so it can differ
    // between calls.
    static const CurveScale scale = MeasureCurve();
    return amplitude * (RawVariation(hour) - scale.mean) / scale.range;
}

void GenerateSurvey(std::ostream& out, const SurveyOptions& options) {
    SplitMixRandom random(options.seed);
    std::vector<int> surveyLineHours;
    std::string text;
    std::size_t written = 0;
    int nextControlLine = 1;
    int nextSurveyLine = 1;
    for (std::size_t block = 0; written < options.crossings; ++block) {
        const char* sheet = kMapSheets[block % kMapSheets.size()];
        const int surveyLines = random.Between(40, 160);
        const int controlLines = random.Between(2, 6);
        const int firstSurveyLine = nextSurveyLine;
        // Line numbers run on across blocks, so a pair of lines never recurs although the sheets
        // repeat.
        nextSurveyLine += surveyLines;
        surveyLineHours.resize(static_cast<std::size_t>(surveyLines));
        // Drawn before the control lines, so that a survey line keeps its hour at every crossing
        // in the block.
        for (int& hour : surveyLineHours) hour = random.Between(0, 23);

        for (int c = 0; c < controlLines && written < options.crossings; ++c) {
            const int controlLine = nextControlLine++;
            const int startHour = random.Between(0, 23);
            const double span = random.Uniform(1.0, 3.0);
            text.clear();
            for (int s = 0; s < surveyLines && written < options.crossings; ++s, ++written) {
                const int surveyLine = firstSurveyLine + s;
                // Start hour 23 and span 2.5 at s = 80 of 100 give 23 + 2 = 25, hence hour 1.
                const int controlHour = (startHour + static_cast<int>(span * s / surveyLines)) % 24;
                const int surveyHour = surveyLineHours[static_cast<std::size_t>(s)];
                const double field = BaseField(controlLine, surveyLine);
                double controlReading = field + DailyVariation(controlHour, options.amplitude) +
                                        options.noise * random.Normal();
                double surveyReading = field + DailyVariation(surveyHour, options.amplitude) +
                                       options.noise * random.Normal();
                // Drawn for every crossing, but the two draws below only for a blunder, so another
                // blunderRate also shifts the later lines.
                if (random.Uniform() < options.blunderRate) {
                    const double size = options.tolerance + random.Uniform(6.0, 146.0);
                    const bool onControlLine = random.Uniform() < 0.5;
                    // With readings 50010 and 50004 and size 60, either branch widens the
                    // difference from 6 to 66.
                    const double widen = controlReading >= surveyReading ? 1.0 : -1.0;
                    if (onControlLine)
                        controlReading += widen * size;
                    else
                        surveyReading -= widen * size;
                }
                text += sheet;
                text += ' ';
                text += std::to_string(controlLine);
                text += ' ';
                text += std::to_string(surveyLine);
                text += ' ';
                text += std::to_string(controlHour);
                text += ' ';
                AppendReading(text, controlReading);
                text += ' ';
                text += std::to_string(surveyHour);
                text += ' ';
                AppendReading(text, surveyReading);
                text += '\n';
            }
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
    }
}

}  // namespace kraneol::bench
