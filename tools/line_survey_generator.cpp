/*
 * Simulates an aircraft flying a square survey area and writes what its magnetometer would read,
 * as text rows grouped by line. GenerateLineSurvey checks the options, plans all lines in flying
 * order, then moves a clock and a position along them, adding anomaly field, daily variation,
 * noise and line errors for each reading. The base record comes last, because it needs the time at
 * which the clock stopped. Field, readings, line errors and base noise draw from separate random
 * streams derived from one seed, so the order of draws within each stream is part of the output.
 */
#include "line_survey_generator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>

#include "split_mix_random.h"
#include "survey_generator.h"

namespace kraneol::bench {
namespace {

constexpr double kDaySeconds = 86400.0;
// A line ends at least this long before midnight, so that no time of the day is written as
// 24:00:00 after rounding.
constexpr double kMidnightMargin = 1.0;

// Appends nothing when the text does not fit the 64 characters, as for an extremely large value at
// a fixed number of decimals.
void AppendFixed(std::string& text, double value, int decimals) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    text.append(buffer, ec == std::errc() ? end : buffer);
}

// Needs a value from 0 to 99: 7 gives "07", but 100 would give a character that is no digit.
void AppendTwoDigits(std::string& text, long long value) {
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

// Expects a second of the day, at least 0 and short enough of 86400 not to round up to it. In
// decimal hours 27000.5 is written as 7.5001389; seven decimals resolve less than a millisecond.
void AppendTimeOfDay(std::string& text, double second, TimeForm form) {
    switch (form) {
        case TimeForm::SecondsOfDay:
            AppendFixed(text, second, 2);
            break;
        case TimeForm::DecimalHours:
            AppendFixed(text, second / 3600.0, 7);
            break;
        case TimeForm::Clock: {
            // Rounding to whole hundredths before splitting lets the carry reach the minutes:
            // 59.999 s becomes 6000 hundredths and so 00:01:00.00, where rounding the seconds
            // alone would give 00:00:60.00.
            const long long hundredths = std::llround(second * 100.0);
            AppendTwoDigits(text, hundredths / 360000);
            text += ':';
            AppendTwoDigits(text, hundredths / 6000 % 60);
            text += ':';
            AppendTwoDigits(text, hundredths / 100 % 60);
            text += '.';
            AppendTwoDigits(text, hundredths % 100);
            break;
        }
    }
}

// One line as flown: its track is `across(along)` for `along` running from `from` to `to`; for a
// survey line `along` is Y and `across` X, for a tie line the other way round.
struct FlightLine {
    bool tie;
    int number;
    // `from` is greater than `to` on a line flown back towards 0.
    double from, to;
    double centre, sway, swayPhase;
    // At least 2, which Validate ensures: the readings are spread over `points` - 1 intervals.
    std::size_t points;

    // Lets the track weave around its centre line. With a spacing of 100 m the first line has its
    // centre at 50 and a sway of 10, so it stays between 40 and 60.
    double Across(double along, double swayLength) const {
        return centre + sway * std::sin(2.0 * std::numbers::pi * along / swayLength + swayPhase);
    }
};

// Conditions are written as !(x >= 0) rather than x < 0 so that NaN fails them too. The order
// matters: the line counts are checked before they divide the points, and the speed before it
// divides the side.
void Validate(const LineSurveyOptions& o) {
    if (!(o.lineOffset >= 0) || !std::isfinite(o.lineOffset) || !(o.lineDrift >= 0) ||
        !std::isfinite(o.lineDrift))
        throw std::invalid_argument("the line offsets and drifts must be finite and >= 0");
    if (o.surveyLines < 1 || o.tieLines < 1)
        throw std::invalid_argument("at least one survey line and one tie line are needed");
    // Line numbers have at most 9 digits.
    if (o.surveyLines >= 100000000 || o.tieLines >= 100000000)
        throw std::invalid_argument("at most 99,999,999 survey lines and tie lines");
    const auto lines = static_cast<std::size_t>(o.surveyLines) + o.tieLines;
    // The default 200 survey and 10 tie lines need at least 420 points; 419 leave 1 a line after
    // integer division.
    if (o.points / lines < 2) throw std::invalid_argument("fewer than 2 points a line");
    if (!(o.lineSpacing > 0) || !(o.speed > 0) || !std::isfinite(o.lineSpacing) ||
        !std::isfinite(o.speed))
        throw std::invalid_argument("the line spacing and the speed must be positive");
    if (!(o.turnSeconds >= 0) || !std::isfinite(o.turnSeconds) || !(o.startSecond >= 0) ||
        !std::isfinite(o.startSecond))
        throw std::invalid_argument("the turn time and the start must be finite and >= 0");
    // A line is as long as the side. One that does not fit into a day would not fit after waiting
    // for the next midnight either.
    if (SurveySide(o) / o.speed >= kDaySeconds - kMidnightMargin)
        throw std::invalid_argument("a line would take a whole day");
    if (!(o.amplitude >= 0) || !std::isfinite(o.amplitude) || !(o.noise >= 0) ||
        !std::isfinite(o.noise))
        throw std::invalid_argument("the amplitude and the noise must be finite and >= 0");
    if (!(o.gapRate >= 0 && o.gapRate <= 1))
        throw std::invalid_argument("the share of gaps must be between 0 and 1");
    if (!(o.baseInterval >= 0.1 && o.baseInterval <= 3600))
        throw std::invalid_argument("the base station's interval must be 0.1 to 3600 s");
    if (!(o.baseNoise >= 0) || !std::isfinite(o.baseNoise) || !std::isfinite(o.baseLevel))
        throw std::invalid_argument("the base station's noise must be finite and >= 0");
}

// A minute of the base record before the survey's first reading and after its last.
constexpr double kBaseMargin = 60.0;

// `first` and `last` count seconds from midnight of the first day, so `last` may exceed 86400. The
// noise has its own stream, independent of how many numbers the survey drew.
void WriteBaseRecord(std::ostream& out, const LineSurveyOptions& options, double first,
                     double last) {
    SplitMixRandom random(options.seed ^ 0xD1B54A32D192ED03ULL);
    std::string text = "time,field\n";
    // Readings fall on whole multiples of the interval, rounded outwards to cover the full margin.
    // A start at 25200 with an interval of 7 gives 25140 / 7 = 3591.4, so k starts at 3591, at
    // 25137 s.
    const auto from =
        static_cast<long long>(std::floor((first - kBaseMargin) / options.baseInterval));
    const auto to = static_cast<long long>(std::ceil((last + kBaseMargin) / options.baseInterval));
    // A survey starting within a minute of midnight would give negative k; the record then starts
    // at 0 instead.
    for (long long k = std::max(from, 0LL); k <= to; ++k) {
        const double clock = static_cast<double>(k) * options.baseInterval;
        // The time of day to the hundredth written, so that none is written as 24:00:00.
        double second = std::round(std::fmod(clock, kDaySeconds) * 100.0) / 100.0;
        if (second >= kDaySeconds) second -= kDaySeconds;
        AppendTimeOfDay(text, second, options.timeForm);
        text += ',';
        // The variation is taken at the rounded second, before any conversion to hours, so that
        // field and written time agree.
        AppendFixed(text,
                    options.baseLevel + DailyVariation(second / 3600.0, options.amplitude) +
                        options.baseNoise * random.Normal(),
                    2);
        text += '\n';
        if (text.size() > (1u << 20)) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

double SurveySide(const LineSurveyOptions& options) {
    return options.surveyLines * options.lineSpacing;
}

// Keeps the numbers of tie lines and survey lines apart: 200 survey lines give 1001, and 10 give
// 101 because a power equal to the count is passed over. The limit in Validate keeps `power`
// within an int.
int FirstTieLine(const LineSurveyOptions& options) {
    int power = 10;
    while (power <= options.surveyLines) power *= 10;
    return power + 1;
}

// The same seed and side give the same field. Adding, removing or reordering a draw changes every
// value drawn after it.
AnomalyField::AnomalyField(std::uint64_t seed, double side) {
    SplitMixRandom random(seed ^ 0x5DEECE66DULL);
    base_ = 50000.0 + random.Uniform(-200.0, 200.0);
    gradientX_ = random.Uniform(-5.0, 5.0) / 1000.0;  // nT/km as nT/m
    gradientY_ = random.Uniform(-5.0, 5.0) / 1000.0;
    for (int i = 0; i < 12; ++i) {
        // Braces evaluate their values from left to right, which fixes the order of the draws;
        // arguments of a function call would not. Positions and widths scale with the side.
        Body body{random.Uniform(0.0, side), random.Uniform(0.0, side),
                  random.Uniform(0.04, 0.12) * side, random.Uniform(50.0, 400.0)};
        if (random.Uniform() < 0.4) body.amplitude = -body.amplitude;
        bodies_.push_back(body);
    }
}

// Each body is a Gaussian bump: full amplitude at its centre, about 61 % one width away, so 300 nT
// falls to 182.
double AnomalyField::operator()(double x, double y) const {
    double value = base_ + gradientX_ * x + gradientY_ * y;
    for (const Body& b : bodies_) {
        const double dx = (x - b.x) / b.width, dy = (y - b.y) / b.width;
        value += b.amplitude * std::exp(-0.5 * (dx * dx + dy * dy));
    }
    return value;
}

// Throws std::invalid_argument before writing anything. Entries are appended to `truth` without
// clearing it; `truth` and `base` may be null.
void GenerateLineSurvey(std::ostream& out, const LineSurveyOptions& options,
                        std::vector<LineTruth>* truth, std::ostream* base) {
    Validate(options);
    SplitMixRandom random(options.seed);
    // With a stream of their own, offsets and drifts leave the noise and the gaps unchanged, so
    // surveys with and without line errors can be compared reading by reading.
    SplitMixRandom lineRandom(options.seed ^ 0x9E3779B97F4A7C15ULL);
    const double side = SurveySide(options);
    const double tieSpacing = side / options.tieLines;
    const double swayLength = side / 2.5;
    const AnomalyField field(options.seed, side);

    // The lines in the order they are flown.
    std::vector<FlightLine> lines;
    const std::size_t lineCount = static_cast<std::size_t>(options.surveyLines) + options.tieLines;
    const std::size_t perLine = options.points / lineCount;
    // The remainder goes one point each to the first lines flown: 1000 points over 210 lines give
    // 5 to the first 160 and 4 to the others.
    std::size_t extra = options.points % lineCount;
    auto add = [&](bool tie, int index, double spacing) {
        // Neighbouring lines are flown in opposite directions, so that each turn leads to the near
        // end of the next one.
        const bool forward = index % 2 == 0;
        lines.push_back({tie, tie ? FirstTieLine(options) + index : index + 1, forward ? 0.0 : side,
                         forward ? side : 0.0, (index + 0.5) * spacing, 0.1 * spacing,
                         random.Uniform(0.0, 2.0 * std::numbers::pi), perLine + (extra ? 1 : 0)});
        if (extra) --extra;
    };
    // Spreads the tie lines through the flight, each after its share of survey lines: 5 survey and
    // 2 tie lines give shares of 2 and 3. The product is formed in long long because it can exceed
    // an int.
    for (int tie = 0; tie < options.tieLines; ++tie) {
        const int first =
            static_cast<int>(static_cast<long long>(tie) * options.surveyLines / options.tieLines);
        const int last = static_cast<int>(static_cast<long long>(tie + 1) * options.surveyLines /
                                          options.tieLines);
        for (int s = first; s < last; ++s) add(false, s, options.lineSpacing);
        add(true, tie, tieSpacing);
    }

    std::string text = "/ X Y TIME FIELD\n";
    double clock = options.startSecond;  // seconds since midnight of the first day
    double lastX = 0, lastY = 0;
    bool first = true;
    for (const FlightLine& line : lines) {
        const double length = std::fabs(line.to - line.from);
        const double startAlong = line.from;
        const double startAcross = line.Across(startAlong, swayLength);
        const double startX = line.tie ? startAlong : startAcross;
        const double startY = line.tie ? startAcross : startAlong;
        // The way between lines is a turn plus the straight distance from the last reading. The
        // first line has no such way before it.
        if (!first)
            clock +=
                options.turnSeconds + std::hypot(startX - lastX, startY - lastY) / options.speed;
        first = false;
        // A line that would end too close to midnight waits and starts at 0:00 of the next day, so
        // no line crosses midnight and times within a line do not jump back.
        const double midnight = (std::floor(clock / kDaySeconds) + 1.0) * kDaySeconds;
        if (clock + length / options.speed > midnight - kMidnightMargin) clock = midnight;
        const double day = std::floor(clock / kDaySeconds) * kDaySeconds;

        text += line.tie ? "Tie " : "Line ";
        text += std::to_string(line.number);
        text += '\n';
        const bool errors = options.tieErrors || !line.tie;
        // Drawn even where the factor is 0, so that leaving the tie lines clean does not change
        // the errors of the survey lines.
        const double offset = options.lineOffset * lineRandom.Normal() * (errors ? 1 : 0);
        const double drift = options.lineDrift * lineRandom.Normal() * (errors ? 1 : 0);
        const double startSecond = clock - day;
        if (truth != nullptr) truth->push_back({line.number, line.tie, offset, drift, startSecond});
        for (std::size_t k = 0; k < line.points; ++k) {
            const double share = static_cast<double>(k) / static_cast<double>(line.points - 1);
            const double along = line.from + (line.to - line.from) * share;
            const double across = line.Across(along, swayLength);
            const double x = line.tie ? along : across;
            const double y = line.tie ? across : along;
            // Time advances with the straight length of the line; the sway adds none.
            const double second = clock - day + length * share / options.speed;
            AppendFixed(text, x, 2);
            text += ' ';
            AppendFixed(text, y, 2);
            text += ' ';
            AppendTimeOfDay(text, second, options.timeForm);
            text += ' ';
            // Computed even when a gap is written, so the gap rate does not shift the random
            // sequence and the remaining readings keep their values. A drift of 3 nT/h adds 1 nT
            // after 1200 s.
            const double reading =
                field(x, y) + DailyVariation(second / 3600.0, options.amplitude) +
                options.noise * random.Normal() + offset + drift * (second - startSecond) / 3600.0;
            if (random.Uniform() < options.gapRate)
                text += '*';
            else
                AppendFixed(text, reading, 2);
            text += '\n';
            lastX = x;
            lastY = y;
        }
        // Clock and last position now both belong to the line's last reading, from which the next
        // turn is reckoned.
        clock += length / options.speed;
        // Tested once a line, so the buffer may grow past 1 MiB by the rows of one line.
        if (text.size() > (1u << 20)) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (base != nullptr) WriteBaseRecord(*base, options, options.startSecond, clock);
}

}  // namespace kraneol::bench
