// kraneol_x2sys_compare: sets the crossings that Kraneol finds in a line data file beside those
// that GMT's x2sys_cross found in the same lines (see x2sys_side_by_side.sh) and prints how well
// they agree: count, positions, and the interpolated times and readings on both lines.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "crossover/find_crossings.h"
#include "exchange/crossing_line_text.h"
#include "exchange/line_data_reader.h"

namespace kraneol::bench {
namespace {

constexpr const char* kUsage =
    "Usage: kraneol_x2sys_compare LINES.xyz X2SYS_OUTPUT\n"
    "LINES.xyz is line data in the XYZ layout; X2SYS_OUTPUT what x2sys_cross -Qe -Il -Z wrote\n"
    "for the same lines, one track file each, named T<tie line> and L<survey line>, with the\n"
    "columns tod (time of day, s) and field. Exit status 0 when both found the same crossings\n"
    "at the same places with the same times and readings.\n";

// Agreement asked of a matched crossing: both programs interpolate linearly along the same
// straight segments, so they differ only by rounding and by the digits x2sys_cross prints.
constexpr double kPositionTolerance = 1e-3;  // m
constexpr double kTimeTolerance = 1e-3;      // s
constexpr double kReadingTolerance = 1e-4;   // nT

// One crossing in a form common to both programs, with the tie line's side first whatever order
// x2sys_cross gave the tracks in.
struct Found {
    double x, y;
    double controlTime, controlReading;
    double surveyTime, surveyReading;
};

using Pair = std::pair<std::int32_t, std::int32_t>;  // control line, survey line

// Reads the crossings of x2sys_cross's table: segment headers "> TRACK1 ... TRACK2 ...", rows
// of the columns the "# x y ..." line names.
std::map<Pair, std::vector<Found>> ReadX2sys(const std::string& path) {
    // The map starts empty and grows by track pair, since two lines may cross more than once.
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::map<Pair, std::vector<Found>> found;
    // The column names and the current pair carry over from one line to the next, so a row is read
    // by the latest header and segment line above it.
    std::map<std::string, std::size_t> column;
    Pair pair{0, 0};
    bool firstIsControl = true;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "#") {
            // The "#" is word 0 of the header but has no counterpart in the rows, hence i - 1: "#
            // x y tod_1" puts x at 0, y at 1 and tod_1 at 2. Other comment lines are passed over.
            if (w.size() > 2 && w[1] == "x" && w[2] == "y")
                for (std::size_t i = 1; i < w.size(); ++i) column[w[i]] = i - 1;
            continue;
        }
        if (w[0] == ">") {
            if (w.size() < 4) throw std::runtime_error("a segment header without two tracks");
            // The track names are words 1 and 3 of the segment line: "> T3 0 L12 0" gives the pair
            // {3, 12}, and "> L12 0 T3 0" gives the same pair with firstIsControl false.
            const std::string& a = w[1];
            const std::string& b = w[3];
            firstIsControl = a[0] == 'T';
            const std::string& control = firstIsControl ? a : b;
            const std::string& survey = firstIsControl ? b : a;
            // The order was judged from the first name alone, so this check is what rejects two
            // ties or two survey lines.
            if (control[0] != 'T' || survey[0] != 'L')
                throw std::runtime_error("tracks " + a + " and " + b + " are not a tie and a line");
            pair = {std::stoi(control.substr(1)), std::stoi(survey.substr(1))};
            continue;
        }
        // Must come before value is used: column[name] would insert a missing name with index 0
        // and quietly read the first column in its place.
        for (const char* name : {"x", "y", "tod_1", "tod_2", "field_1", "field_2"})
            if (!column.count(name)) throw std::runtime_error(std::string("no column ") + name);
        // A row too short for its columns makes at throw, and a word that is no number makes stod
        // throw, so a damaged table ends the run.
        const auto value = [&](const char* name) { return std::stod(w.at(column[name])); };
        // The suffix follows the order of the tracks in the segment line. With L12 first, the tie
        // line's time is in tod_2 and the survey line's in tod_1.
        const char* controlSide = firstIsControl ? "_1" : "_2";
        const char* surveySide = firstIsControl ? "_2" : "_1";
        found[pair].push_back({value("x"), value("y"),
                               value((std::string("tod") + controlSide).c_str()),
                               value((std::string("field") + controlSide).c_str()),
                               value((std::string("tod") + surveySide).c_str()),
                               value((std::string("field") + surveySide).c_str())});
    }
    return found;
}

// Groups Kraneol's crossings by the same pair key as ReadX2sys, so that Main compares only
// crossings of the same two lines.
std::map<Pair, std::vector<Found>> FindWithKraneol(const std::string& path) {
    const CrossingSearch search = FindCrossings(ReadLineData(path));
    std::map<Pair, std::vector<Found>> found;
    for (const Crossing& c : search.crossings) {
        found[{c.controlLine, c.surveyLine}].push_back(
            {c.x, c.y, c.control.time, c.control.reading, c.survey.time, c.survey.reading});
    }
    return found;
}

int Main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    const auto ours = FindWithKraneol(argv[1]);
    const auto theirs = ReadX2sys(argv[2]);

    std::size_t oursCount = 0, theirsCount = 0, matched = 0, sameHours = 0;
    double position = 0, time = 0, reading = 0;
    std::vector<std::string> unmatched;
    for (const auto& [pair, list] : theirs) theirsCount += list.size();
    for (const auto& [pair, list] : ours) {
        oursCount += list.size();
        const auto other = theirs.find(pair);
        // A copy, because matched crossings are erased from it; a pair that x2sys_cross lacks
        // gives an empty list.
        std::vector<Found> left = other == theirs.end() ? std::vector<Found>{} : other->second;
        for (const Found& f : list) {
            // Each crossing takes the nearest one still left, in the order of Kraneol's list. This
            // matters only where the same two lines cross more than once.
            const auto nearest =
                std::min_element(left.begin(), left.end(), [&](const Found& a, const Found& b) {
                    return std::hypot(a.x - f.x, a.y - f.y) < std::hypot(b.x - f.x, b.y - f.y);
                });
            // The test for end comes first since an empty list has no element to measure the
            // distance to.
            if (nearest == left.end() ||
                std::hypot(nearest->x - f.x, nearest->y - f.y) > kPositionTolerance) {
                char text[160];
                std::snprintf(text, sizeof text, "tie %d, line %d at %.3f %.3f", pair.first,
                              pair.second, f.x, f.y);
                unmatched.push_back(text);
                continue;
            }
            ++matched;
            position = std::max(position, std::hypot(nearest->x - f.x, nearest->y - f.y));
            time = std::max({time, std::fabs(nearest->controlTime - f.controlTime),
                             std::fabs(nearest->surveyTime - f.surveyTime)});
            reading = std::max({reading, std::fabs(nearest->controlReading - f.controlReading),
                                std::fabs(nearest->surveyReading - f.surveyReading)});
            // Counted apart from the time tolerance: 3599.9999 s and 3600.0001 s differ by far
            // less than 1e-3 s yet lie in different hours.
            sameHours += HourOfDay(nearest->controlTime) == HourOfDay(f.controlTime) &&
                         HourOfDay(nearest->surveyTime) == HourOfDay(f.surveyTime);
            // Removes the partner so that it cannot be matched twice. It comes last because
            // erasing invalidates nearest.
            left.erase(nearest);
        }
    }
    std::printf(
        "crossings: Kraneol %zu, x2sys_cross %zu; matched %zu (same tie and survey line, "
        "within %.3g m)\n",
        oursCount, theirsCount, matched, kPositionTolerance);
    // Neither subtraction can wrap below zero, as each match uses up one crossing from both sides.
    std::printf("only Kraneol: %zu; only x2sys_cross: %zu\n", oursCount - matched,
                theirsCount - matched);
    // Lists at most ten; the full number is in the line above.
    for (std::size_t i = 0; i < unmatched.size() && i < 10; ++i)
        std::printf("  Kraneol only: %s\n", unmatched[i].c_str());
    std::printf(
        "largest difference of a matched crossing: position %.3g m, time %.3g s, reading "
        "%.3g nT; same whole hours on both lines: %zu of %zu\n",
        position, time, reading, sameHours, matched);
    // Equal counts with all of Kraneol's crossings matched mean that none is left over on the
    // other side: 5 found, 5 matched, but 6 in the table is a disagreement. Position needs no test
    // here, because a match already lies within its tolerance.
    const bool agree = oursCount == theirsCount && matched == oursCount && time <= kTimeTolerance &&
                       reading <= kReadingTolerance && sameHours == matched;
    std::printf("%s\n", agree ? "the same crossings" : "DIFFERENT crossings");
    return agree ? 0 : 1;
}

}  // namespace
}  // namespace kraneol::bench

// Errors give status 2, like wrong usage, which leaves status 1 to mean that the crossings were
// compared and differ.
int main(int argc, char** argv) {
    try {
        return kraneol::bench::Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kraneol_x2sys_compare: " << e.what() << "\n";
        return 2;
    }
}
