/*
 * Checks the generator of crossings by parsing its text back into records and testing them for
 * format, order and statistics. Each test generates its own survey in memory, and malformed lines
 * are recorded as failures and left out of the result. For that reason the tests assert the number
 * of parsed crossings before they draw on them. The statistical tests use large surveys with fixed
 * seeds, so their tolerances can be tight and their outcome repeats. The daily curve is checked
 * directly first, and then serves as the expected value for the mean differences.
 */
#include "survey_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kraneol::bench {
namespace {

// One line of the text: the sheet, the two line numbers, then hour and reading for the control
// line and for the survey line. The sheet is an owned string, so a record outlives the text it was
// parsed from.
struct Crossing {
    std::string sheet;
    int controlLine = 0;
    int surveyLine = 0;
    int controlHour = 0;
    double controlReading = 0;
    int surveyHour = 0;
    double surveyReading = 0;
};

std::string Generate(const SurveyOptions& options) {
    std::ostringstream out;
    GenerateSurvey(out, options);
    return out.str();
}

// Empty parts are kept, and an empty text gives one empty part. The parts are views into `text`,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Accepts the text only as a whole, so "12a" and "" fail. A minus sign does convert, and the tests
// check the ranges themselves.
bool ParseInt(std::string_view text, int& value) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// A reading as the generator promises it: digits, ".", one or two digits.
bool ParseReading(std::string_view text, double& value) {
    // "50012.5" and "50012.50" pass, while "50012", ".5" and "50012.345" do not.
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0) return false;
    const std::size_t decimals = text.size() - point - 1;
    if (decimals < 1 || decimals > 2) return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Parses every line, recording a test failure for each line that breaks the format.
std::vector<Crossing> ParseSurvey(const std::string& text) {
    std::vector<Crossing> crossings;
    // A survey of no crossings is an empty text, and `back()` below needs at least one character.
    if (text.empty()) return crossings;
    EXPECT_EQ(text.back(), '\n') << "the last line ends with a line break";
    std::string_view body(text);
    // Without this, the split would yield an empty line after the last break and report it as a
    // line with the wrong number of fields.
    body.remove_suffix(1);
    std::size_t lineNumber = 0;
    for (std::string_view line : Split(body, '\n')) {
        ++lineNumber;
        const auto fields = Split(line, ' ');
        if (fields.size() != 7) {
            ADD_FAILURE() << "line " << lineNumber << " has " << fields.size()
                          << " fields: " << line;
            continue;
        }
        Crossing c;
        c.sheet = fields[0];
        const bool ok =
            ParseInt(fields[1], c.controlLine) && ParseInt(fields[2], c.surveyLine) &&
            ParseInt(fields[3], c.controlHour) && ParseReading(fields[4], c.controlReading) &&
            ParseInt(fields[5], c.surveyHour) && ParseReading(fields[6], c.surveyReading);
        if (!ok) {
            ADD_FAILURE() << "line " << lineNumber << " does not convert: " << line;
            continue;
        }
        crossings.push_back(c);
    }
    return crossings;
}

SurveyOptions Options(std::size_t crossings, std::uint64_t seed) {
    SurveyOptions options;
    options.crossings = crossings;
    options.seed = seed;
    return options;
}

TEST(SurveyGenerator, WritesNLinesOfSevenFieldsInRange) {
    // The sizes include 0, where the text must be empty, and 1, where a single line still needs
    // its break.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{5000}}) {
        SCOPED_TRACE("N = " + std::to_string(n));
        const std::string text = Generate(Options(n, 11));
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), n);
        const auto crossings = ParseSurvey(text);
        ASSERT_EQ(crossings.size(), n);
        const std::set<std::string> sheets(kMapSheets.begin(), kMapSheets.end());
        for (const Crossing& c : crossings) {
            EXPECT_TRUE(sheets.count(c.sheet)) << c.sheet;
            EXPECT_GE(c.controlLine, 1);
            EXPECT_GE(c.surveyLine, 1);
            EXPECT_TRUE(c.controlHour >= 0 && c.controlHour <= 23) << c.controlHour;
            EXPECT_TRUE(c.surveyHour >= 0 && c.surveyHour <= 23) << c.surveyHour;
            EXPECT_NEAR(c.controlReading, 50000.0, 500.0);
            EXPECT_NEAR(c.surveyReading, 50000.0, 500.0);
        }
    }
}

TEST(SurveyGenerator, IsDeterministicPerSeed) {
    const std::string first = Generate(Options(3000, 42));
    EXPECT_EQ(Generate(Options(3000, 42)), first);
    EXPECT_NE(Generate(Options(3000, 43)), first);
}

TEST(SurveyGenerator, ControlLinesComeInRunsOverAllSheetsAndHours) {
    const auto crossings = ParseSurvey(Generate(Options(20000, 5)));
    ASSERT_EQ(crossings.size(), 20000u);
    std::set<int> finishedLines;
    std::map<int, std::string> sheetOfLine;
    std::set<std::pair<int, int>> crossingPoints;
    std::set<std::string> sheetsSeen;
    std::array<int, 24> controlHours{}, surveyHours{};
    int runs = 0;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const Crossing& c = crossings[i];
        if (i == 0 || crossings[i - 1].controlLine != c.controlLine) {
            ++runs;
            if (i > 0) finishedLines.insert(crossings[i - 1].controlLine);
            EXPECT_FALSE(finishedLines.count(c.controlLine))
                << "control line " << c.controlLine << " comes back at line " << i + 1;
        }
        // `emplace` keeps the sheet first seen with a line, so later crossings are compared with
        // that one.
        const auto [it, fresh] = sheetOfLine.emplace(c.controlLine, c.sheet);
        EXPECT_EQ(it->second, c.sheet) << "control line " << c.controlLine << " changes sheet";
        EXPECT_TRUE(crossingPoints.emplace(c.controlLine, c.surveyLine).second)
            << "crossing " << c.controlLine << "/" << c.surveyLine << " twice";
        sheetsSeen.insert(c.sheet);
        // The hours serve as indices into 24 counters, so they have to lie between 0 and 23.
        ++controlHours[static_cast<std::size_t>(c.controlHour)];
        ++surveyHours[static_cast<std::size_t>(c.surveyHour)];
    }
    // The division is between integers: 1000 runs give 20 and pass, 1001 give 19 and fail.
    EXPECT_GE(20000 / runs, 20) << "runs of one control line are long";
    EXPECT_EQ(sheetsSeen.size(), kMapSheets.size());
    for (int h = 0; h < 24; ++h) {
        EXPECT_GT(controlHours[static_cast<std::size_t>(h)], 0) << "control-line hour " << h;
        EXPECT_GT(surveyHours[static_cast<std::size_t>(h)], 0) << "survey-line hour " << h;
    }
}

TEST(SurveyGenerator, ShareBeyondToleranceFollowsBlunderRate) {
    constexpr std::size_t kCrossings = 100000;
    for (double rate : {0.0, 0.03, 0.1}) {
        // The curve alone can separate two readings by up to the amplitude. At 40 nT that leaves
        // 14 nT below the limit of 54 for noise, and ordinary crossings must still not pass it.
        for (double amplitude : {30.0, 40.0}) {
            SCOPED_TRACE("rate " + std::to_string(rate) + ", amplitude " +
                         std::to_string(amplitude));
            SurveyOptions options = Options(kCrossings, 7);
            options.blunderRate = rate;
            options.amplitude = amplitude;
            const auto crossings = ParseSurvey(Generate(options));
            ASSERT_EQ(crossings.size(), kCrossings);
            std::size_t beyond = 0;
            for (const Crossing& c : crossings)
                if (std::fabs(c.controlReading - c.surveyReading) > 54.0) ++beyond;
            // Four standard deviations of a binomial share.
            const double slack = 4.0 * std::sqrt(rate * (1 - rate) / kCrossings) + 1e-9;
            // For a rate of 0.03 the slack is about 0.0022. For a rate of 0 it is 1e-9, so a
            // single crossing beyond the limit, a share of 1e-5, fails the test.
            EXPECT_NEAR(static_cast<double>(beyond) / kCrossings, rate, slack);
        }
    }
}

TEST(SurveyGenerator, DailyVariationIsASmoothCurveOfTheRequestedRange) {
    for (double amplitude : {30.0, 12.5}) {
        SCOPED_TRACE("amplitude " + std::to_string(amplitude));
        double sum = 0, low = 1e9, high = -1e9;
        int lowest = 0;
        for (int h = 0; h < 24; ++h) {
            const double d = DailyVariation(h, amplitude);
            sum += d;
            // This must come before `low` is updated, since afterwards no hour would be below it.
            if (d < low) lowest = h;
            low = std::min(low, d);
            high = std::max(high, d);
            // For an amplitude of 30 nT, neighbouring hours may differ by less than 7.5 nT. Hour
            // 23 is compared with hour 24, which also covers the step across midnight.
            EXPECT_LT(std::fabs(DailyVariation(h + 1, amplitude) - d), amplitude / 4)
                << "a step from hour " << h;
            EXPECT_NEAR(DailyVariation(h + 24, amplitude), d, 1e-9) << "periodic";
        }
        // The full range has to be reached at whole hours, since only those are sampled.
        EXPECT_NEAR(high - low, amplitude, 1e-9);
        EXPECT_NEAR(sum / 24, 0.0, 1e-9);
        EXPECT_TRUE(lowest >= 10 && lowest <= 14) << "the dip is at hour " << lowest;
    }
}

TEST(SurveyGenerator, MeanDifferencePerPairOfHoursFollowsTheCurve) {
    for (double amplitude : {30.0, 0.0}) {
        SCOPED_TRACE("amplitude " + std::to_string(amplitude));
        SurveyOptions options = Options(200000, 3);
        options.amplitude = amplitude;
        const auto crossings = ParseSurvey(Generate(options));
        ASSERT_EQ(crossings.size(), options.crossings);
        // The sum and count of the differences for each pair of control and survey hour. A pair
        // starts from zero when it is first looked up.
        std::map<std::pair<int, int>, std::pair<double, int>> sums;
        for (const Crossing& c : crossings) {
            const double difference = c.controlReading - c.surveyReading;
            // Differences beyond the limit are left out, as a few large ones would pull the mean
            // of a pair away from the curve.
            if (std::fabs(difference) > 54.0) continue;
            auto& [sum, count] = sums[{c.controlHour, c.surveyHour}];
            sum += difference;
            ++count;
        }
        int pairsChecked = 0;
        double largestExpected = 0;
        for (const auto& [hours, sumCount] : sums) {
            const auto [sum, count] = sumCount;
            // Means of fewer than 100 crossings are too uncertain for the tolerance below. On
            // average a pair gets 200,000 / 576, about 347.
            if (count < 100) continue;
            ++pairsChecked;
            const double expected =
                DailyVariation(hours.first, amplitude) - DailyVariation(hours.second, amplitude);
            largestExpected = std::max(largestExpected, std::fabs(expected));
            // The noise of a difference has a standard deviation of about 1.4 nT: 0.6 nT is
            // more than four standard errors of a mean of 100.
            EXPECT_NEAR(sum / count, expected, 0.6)
                << "hours " << hours.first << " and " << hours.second << ", " << count
                << " crossings";
        }
        EXPECT_GT(pairsChecked, 300) << "most of the 576 pairs of hours are well sampled";
        // Some checked pair must come within a tenth of the full amplitude, 3 nT for 30 nT. With
        // an amplitude of 0 the expected differences are all 0, and the means have to stay near
        // it.
        EXPECT_NEAR(largestExpected, amplitude, amplitude * 0.1 + 1e-9)
            << "the pairs checked span the curve";
    }
}

}  // namespace
}  // namespace kraneol::bench
