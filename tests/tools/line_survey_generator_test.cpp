/*
 * Checks the line survey generator by writing surveys to memory, parsing the text back into blocks
 * of readings and comparing these with the options that were asked for. The parser doubles as the
 * layout check: it records a failure for a malformed line and carries on, so one run shows all
 * such lines. The tests on top of it look at the sharing of points, the timing, the geometry and
 * the readings. Expected readings are rebuilt from the same anomaly field and daily variation that
 * the survey generator's header offers.
 */
#include "line_survey_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "survey_generator.h"

namespace kraneol::bench {
namespace {

// One row of a block. The time is in seconds of the day whichever form the text used, and the
// field stays 0 when the row is a gap.
struct Reading {
    double x = 0, y = 0, second = 0, field = 0;
    bool gap = false;
};

// A "Line" or "Tie" heading with the rows that follow it, in the order they were written.
struct Block {
    bool tie = false;
    int number = 0;
    std::vector<Reading> rows;
};

// Succeeds only if the whole text is a number. On "12x" it returns false although `value` has
// already become 12, so callers must look at the result first.
bool ParseDouble(std::string_view text, double& value) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// The time of day in seconds from the text of `form`, checking the digits that form promises.
bool ParseTime(std::string_view text, TimeForm form, double& second) {
    const std::size_t point = text.find('.');
    // A text without a decimal point is refused for all three forms.
    if (point == std::string_view::npos) return false;
    switch (form) {
        case TimeForm::SecondsOfDay:
            return text.size() - point - 1 == 2 && ParseDouble(text, second);
        case TimeForm::DecimalHours:
            // Seven decimals of an hour resolve 0.00036 s. The factor of 3600 then brings the
            // value to the same unit as the other forms.
            if (text.size() - point - 1 != 7 || !ParseDouble(text, second)) return false;
            second *= 3600.0;
            return true;
        case TimeForm::Clock: {
            double hh = 0, mm = 0, ss = 0;
            // The length is tested first so that the fixed positions exist. "22:05:03.25" has 11
            // characters and gives 22 * 3600 + 5 * 60 + 3.25 = 79503.25 s.
            if (text.size() != 11 || text[2] != ':' || text[5] != ':' ||
                !ParseDouble(text.substr(0, 2), hh) || !ParseDouble(text.substr(3, 2), mm) ||
                !ParseDouble(text.substr(6), ss) || mm >= 60 || ss >= 60)
                return false;
            second = hh * 3600 + mm * 60 + ss;
            return true;
        }
    }
    return false;
}

// Splits at single spaces and keeps empty words, so a doubled or trailing space changes the word
// count and the caller rejects the row. The words are views into `line` and last only as long as
// its text.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // The index runs one past the last character so that the final word is stored too.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ' ') {
            words.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

// Parses the whole text, recording a test failure for every line that breaks the layout.
std::vector<Block> ParseLineSurvey(const std::string& text, TimeForm form) {
    std::vector<Block> blocks;
    EXPECT_TRUE(text.starts_with("/ X Y TIME FIELD\n")) << "the column names come first";
    EXPECT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    for (int number = 2; std::getline(lines, line); ++number) {
        const auto words = Words(line);
        int lineNumber = 0;
        if (words.size() == 2 && (words[0] == "Line" || words[0] == "Tie")) {
            const auto [ptr, ec] =
                std::from_chars(words[1].data(), words[1].data() + words[1].size(), lineNumber);
            EXPECT_TRUE(ec == std::errc() && ptr == words[1].data() + words[1].size())
                << "line " << number << ": " << line;
            // The block is added even when its number did not convert, so the rows below it do not
            // land in the block before.
            blocks.push_back({words[0] == "Tie", lineNumber, {}});
            continue;
        }
        Reading r;
        r.gap = words.size() == 4 && words[3] == "*";
        // The order of the conditions matters: the word count guards the indexing, and a row that
        // comes before any heading fails here instead of reaching `blocks.back()`.
        const bool ok = words.size() == 4 && !blocks.empty() && ParseDouble(words[0], r.x) &&
                        ParseDouble(words[1], r.y) && ParseTime(words[2], form, r.second) &&
                        (r.gap || ParseDouble(words[3], r.field));
        if (!ok) {
            ADD_FAILURE() << "line " << number << ": " << line;
            continue;
        }
        blocks.back().rows.push_back(r);
    }
    return blocks;
}

std::string Generate(const LineSurveyOptions& options) {
    std::ostringstream out;
    GenerateLineSurvey(out, options);
    return out.str();
}

// Options with the given size and the defaults for the rest, which each test then changes as it
// needs.
LineSurveyOptions Small(std::size_t points, int surveyLines, int tieLines) {
    LineSurveyOptions options;
    options.points = points;
    options.surveyLines = surveyLines;
    options.tieLines = tieLines;
    return options;
}

TEST(LineSurveyGenerator, WritesEveryLineOnceWithItsShareOfThePoints) {
    struct Case {
        std::size_t points;
        int surveyLines, tieLines;
        int firstTie;
    };
    // The first tie number is one more than the smallest power of ten above the number of survey
    // lines: 8 and 9 lines give 11, 10 lines give 101 and 120 give 1001. Tie numbers thus stay
    // clear of survey-line numbers.
    for (const Case& c : {Case{40, 8, 2, 11}, Case{1003, 9, 3, 11}, Case{20000, 10, 4, 101},
                          Case{30000, 120, 7, 1001}}) {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.surveyLines) +
                     " lines, " + std::to_string(c.tieLines) + " ties");
        const LineSurveyOptions options = Small(c.points, c.surveyLines, c.tieLines);
        EXPECT_EQ(FirstTieLine(options), c.firstTie);
        const auto blocks = ParseLineSurvey(Generate(options), options.timeForm);
        std::set<int> surveyNumbers, tieNumbers;
        std::size_t points = 0, fewest = c.points, most = 0;
        for (const Block& b : blocks) {
            // `insert` reports false for a number already in the set, which exposes a line written
            // twice.
            EXPECT_TRUE((b.tie ? tieNumbers : surveyNumbers).insert(b.number).second)
                << (b.tie ? "Tie " : "Line ") << b.number << " twice";
            points += b.rows.size();
            fewest = std::min(fewest, b.rows.size());
            most = std::max(most, b.rows.size());
        }
        EXPECT_EQ(points, c.points);
        // With 1003 points on 9 + 3 lines, seven lines get 84 points and five get 83.
        EXPECT_LE(most - fewest, 1u) << "the points are shared evenly";
        // These sizes are asserted before the first and last elements are read. Together with the
        // smallest and largest number, a set of the right size proves that no number is skipped.
        ASSERT_EQ(surveyNumbers.size(), static_cast<std::size_t>(c.surveyLines));
        ASSERT_EQ(tieNumbers.size(), static_cast<std::size_t>(c.tieLines));
        EXPECT_EQ(*surveyNumbers.begin(), 1);
        EXPECT_EQ(*surveyNumbers.rbegin(), c.surveyLines);
        EXPECT_EQ(*tieNumbers.begin(), c.firstTie);
        EXPECT_EQ(*tieNumbers.rbegin(), c.firstTie + c.tieLines - 1);
        EXPECT_TRUE(blocks.back().tie) << "a tie line closes the survey";
    }
}

TEST(LineSurveyGenerator, IsDeterministicPerSeed) {
    LineSurveyOptions options = Small(20000, 20, 3);
    options.seed = 42;
    const std::string first = Generate(options);
    // The same options must give the same text byte for byte, while a neighbouring seed must
    // change it.
    EXPECT_EQ(Generate(options), first);
    options.seed = 43;
    EXPECT_NE(Generate(options), first);
}

TEST(LineSurveyGenerator, RefusesOptionsThatMakeNoSurvey) {
    struct Case {
        const char* what;
        void (*change)(LineSurveyOptions&);
    };
    // Each change spoils one option of a survey that is otherwise valid. For instance, 21 points
    // cannot give two to each of the 10 + 2 lines.
    const Case cases[] = {
        {"no survey line", [](LineSurveyOptions& o) { o.surveyLines = 0; }},
        {"no tie line", [](LineSurveyOptions& o) { o.tieLines = 0; }},
        {"tie numbers of 10 digits", [](LineSurveyOptions& o) { o.surveyLines = 100000000; }},
        {"one point a line", [](LineSurveyOptions& o) { o.points = 21; }},
        {"zero speed", [](LineSurveyOptions& o) { o.speed = 0; }},
        {"a line of a day", [](LineSurveyOptions& o) { o.speed = 1e3 / 86400; }},
        {"infinite noise", [](LineSurveyOptions& o) { o.noise = INFINITY; }},
        {"gaps beyond 1", [](LineSurveyOptions& o) { o.gapRate = 1.5; }},
    };
    for (const Case& c : cases) {
        LineSurveyOptions options = Small(1000, 10, 2);
        c.change(options);
        std::ostringstream out;
        EXPECT_THROW(GenerateLineSurvey(out, options), std::invalid_argument) << c.what;
        // Nothing may be written before the options are refused, so a caller is not left with half
        // a survey.
        EXPECT_EQ(out.str(), "") << c.what;
    }
}

// The lines are flown one after the other: along each line the time grows at the speed, and
// between two lines at least the turn passes.
TEST(LineSurveyGenerator, TimesFollowTheFlightInEveryTimeForm) {
    for (const TimeForm form : {TimeForm::SecondsOfDay, TimeForm::DecimalHours, TimeForm::Clock}) {
        SCOPED_TRACE(static_cast<int>(form));
        LineSurveyOptions options = Small(40000, 40, 4);
        options.lineSpacing = 500;  // 20 km lines, 333 s each
        options.timeForm = form;
        // The 44 lines alone take about 14,700 s and midnight is 7,200 s away, so the flight must
        // pass it.
        options.startSecond = 22 * 3600.0;  // a midnight early on
        const auto blocks = ParseLineSurvey(Generate(options), form);
        ASSERT_EQ(blocks.size(), 44u);
        const double lineSeconds = SurveySide(options) / options.speed;
        // Hundredths of a second in the text; decimal hours carry 0.00036 s.
        const double slack = 0.011;
        double elapsed = 0;  // since the first reading, across midnights
        bool midnightSeen = false;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const auto& rows = blocks[b].rows;
            SCOPED_TRACE(blocks[b].number);
            const double start = rows.front().second, end = rows.back().second;
            // Both ends are rounded in the text, hence twice the slack. A line that ran across
            // midnight would give a negative difference and fail too.
            EXPECT_NEAR(end - start, lineSeconds, 2 * slack);
            for (std::size_t k = 1; k < rows.size(); ++k) {
                EXPECT_GT(rows[k].second, rows[k - 1].second);
                // Ties advance in x and survey lines in y. The absolute value below accepts either
                // direction of flight.
                const double along =
                    blocks[b].tie ? rows[k].x - rows[k - 1].x : rows[k].y - rows[k - 1].y;
                EXPECT_NEAR(std::fabs(along), options.speed * (rows[k].second - rows[k - 1].second),
                            options.speed * slack + 0.01);
            }
            EXPECT_GE(start, 0);
            EXPECT_LT(end, 86400);
            if (b == 0) {
                EXPECT_NEAR(start, options.startSecond, slack);
                continue;
            }
            const auto& before = blocks[b - 1].rows.back();
            double pause = start - before.second;
            // The text holds only the time of day, so a start earlier than the previous end means
            // a new day. From 86300 s to 50 s the difference is -86250, and the pause is 150 s.
            if (pause < 0) {
                pause += 86400;
                midnightSeen = true;
            }
            const double flight =
                std::hypot(rows.front().x - before.x, rows.front().y - before.y) / options.speed;
            // A line that starts at midnight may have waited for it, so its pause has only a lower
            // bound. Elsewhere the pause is the turn plus the straight flight to the next start.
            if (start > slack)
                EXPECT_NEAR(pause, options.turnSeconds + flight, 2 * slack);
            else
                EXPECT_GE(pause, options.turnSeconds + flight - 2 * slack);
            elapsed += pause + (end - start);
        }
        EXPECT_TRUE(midnightSeen);
        EXPECT_GT(elapsed, 44 * (lineSeconds + options.turnSeconds));

        // Only half of the line's duration is left before midnight, so the first line has to start
        // at 0 of the next day.
        options.startSecond = 86400 - 0.5 * lineSeconds;
        const auto late = ParseLineSurvey(Generate(options), form);
        ASSERT_FALSE(late.empty());
        EXPECT_NEAR(late.front().rows.front().second, 0, slack)
            << "a line that would run past midnight waits for it";
    }
}

// Survey lines run north-south in their own corridor, tie lines east-west across the whole
// area, so that every survey line crosses every tie line; the ties are flown spread over the
// survey.
TEST(LineSurveyGenerator, TiesCrossEverySurveyLineAndSpreadOverTheSurvey) {
    LineSurveyOptions options = Small(60000, 30, 5);
    const double side = SurveySide(options);
    const auto blocks = ParseLineSurvey(Generate(options), options.timeForm);
    int surveyLinesSinceTie = 0;
    for (const Block& b : blocks) {
        // The extremes start beyond any coordinate, so the first reading replaces all four.
        double lowX = 1e300, highX = -1e300, lowY = 1e300, highY = -1e300;
        for (const Reading& r : b.rows) {
            lowX = std::min(lowX, r.x), highX = std::max(highX, r.x);
            lowY = std::min(lowY, r.y), highY = std::max(highY, r.y);
        }
        if (b.tie) {
            const double spacing = side / options.tieLines;
            // Ties divide the side into equal corridors. The third of the five ties has offset 2,
            // so its centre is 2.5 corridors up, at half the side.
            const double centre = (b.number - FirstTieLine(options) + 0.5) * spacing;
            EXPECT_DOUBLE_EQ(lowX, 0);
            EXPECT_DOUBLE_EQ(highX, side);
            EXPECT_GT(lowY, centre - 0.5 * spacing);
            EXPECT_LT(highY, centre + 0.5 * spacing);
            // With 30 survey lines and 5 ties, six survey lines must come before each tie. Ties
            // bunched at the start or the end would break this count.
            EXPECT_EQ(surveyLinesSinceTie, options.surveyLines / options.tieLines);
            surveyLinesSinceTie = 0;
        } else {
            const double centre = (b.number - 0.5) * options.lineSpacing;
            EXPECT_DOUBLE_EQ(lowY, 0);
            EXPECT_DOUBLE_EQ(highY, side);
            // The sway must stay strictly inside the line's own corridor, so neighbouring survey
            // lines cannot touch.
            EXPECT_GT(lowX, centre - 0.5 * options.lineSpacing);
            EXPECT_LT(highX, centre + 0.5 * options.lineSpacing);
            EXPECT_GT(highX - lowX, 0.1 * options.lineSpacing) << "the line sways";
            ++surveyLinesSinceTie;
        }
    }
}

// Each reading is the anomaly field at its point plus the daily variation of its time plus
// noise of the asked size; the share of gaps follows the asked share.
TEST(LineSurveyGenerator, ReadingsAreFieldPlusVariationPlusNoise) {
    struct Case {
        double noise, amplitude, gapRate;
    };
    // Without noise, only rounding is left in the residuals. The last case has no daily variation
    // and adds gaps, so that the share of gaps can be measured.
    for (const Case& c : {Case{0, 30, 0}, Case{0.5, 30, 0}, Case{2, 0, 0.1}}) {
        SCOPED_TRACE("noise " + std::to_string(c.noise) + ", amplitude " +
                     std::to_string(c.amplitude) + ", gaps " + std::to_string(c.gapRate));
        LineSurveyOptions options = Small(100000, 40, 4);
        options.noise = c.noise;
        options.amplitude = c.amplitude;
        options.gapRate = c.gapRate;
        // Built from the generator's seed and side, so it gives the same anomalies. A different
        // seed or side here would leave them in the residuals.
        const AnomalyField field(options.seed, SurveySide(options));
        const auto blocks = ParseLineSurvey(Generate(options), options.timeForm);
        double sum = 0, squares = 0, fieldLow = 1e300, fieldHigh = -1e300;
        std::size_t count = 0, gaps = 0;
        for (const Block& b : blocks) {
            for (const Reading& r : b.rows) {
                if (r.gap) {
                    ++gaps;
                    continue;
                }
                // The reading is written to 0.005 nT, the point to 0.005 m and the time to
                // 0.005 s: the field and the variation change by far less over those.
                const double residual =
                    r.field - field(r.x, r.y) - DailyVariation(r.second / 3600.0, c.amplitude);
                // Six standard deviations of the noise plus 0.02 nT for rounding: 3.02 nT when the
                // noise is 0.5 nT.
                EXPECT_LT(std::fabs(residual), 6 * c.noise + 0.02);
                sum += residual;
                squares += residual * residual;
                ++count;
                fieldLow = std::min(fieldLow, r.field);
                fieldHigh = std::max(fieldHigh, r.field);
            }
        }
        ASSERT_GT(count, 0u);
        // The deviation is the root of the mean square less the squared mean, so the readings need
        // not be kept.
        const double mean = sum / count, deviation = std::sqrt(squares / count - mean * mean);
        EXPECT_NEAR(mean, 0, 0.01 + 5 * c.noise / std::sqrt(count));
        EXPECT_NEAR(deviation, c.noise, 0.01 + 0.02 * c.noise);
        const double share = static_cast<double>(gaps) / options.points;
        // Four standard deviations of a binomial share. For a rate of 0.1 over 100,000 points that
        // is about 0.0038.
        EXPECT_NEAR(share, c.gapRate,
                    4 * std::sqrt(c.gapRate * (1 - c.gapRate) / options.points) + 1e-12);
        // The daily variation spans at most 30 nT and the noise is small, so a range above 100 nT
        // has to come from the anomalies.
        EXPECT_GT(fieldHigh - fieldLow, 100) << "the anomalies reach the lines";
    }
}

// The anomaly field is smooth on the scale of the sampling: over a step of a line, linear
// interpolation misses it by far less than the noise, so both lines of a crossing read the
// same field there.
TEST(LineSurveyGenerator, FieldIsSmoothOnTheScaleOfTheSampling) {
    // The steps are 1 m and 50 m for the two sides. Smoothness has to scale with the area, so a
    // small and a large one are both tried.
    for (const double side : {4000.0, 200000.0}) {
        const AnomalyField field(7, side);
        const double step = side / 4000.0;  // a 10,000,000-point survey of 2,000 by 100 lines
        double worst = 0;
        for (int i = 0; i < 200; ++i) {
            for (int j = 0; j < 200; ++j) {
                const double x = side * i / 200.0, y = side * j / 200.0;
                const double middle = 0.5 * (field(x, y) + field(x + step, y));
                // The largest gap between the field at the middle of a step and the mean of its
                // two ends, over 40,000 places.
                worst = std::max(worst, std::fabs(middle - field(x + 0.5 * step, y)));
            }
        }
        EXPECT_LT(worst, 0.05) << "side " << side;
    }
}

}  // namespace
}  // namespace kraneol::bench
