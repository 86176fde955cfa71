/*
 * Measures how lines lie in two passes over the same chosen lines. The first takes a median
 * heading from the lines' end points; the second projects the points on the normal to that heading
 * and takes the median gap between line positions. Points with a non-finite coordinate are left
 * out of both.
 */
#include "line_spacing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <vector>

#include "block_median.h"
#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

bool Usable(const LinePoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// The angle within [-π/2, π/2) that is `angle` less a whole number of half turns.
double Axial(double angle) {
    // For example 3π/4 gives floor(0.75 + 0.5) = 1, so one half turn comes off and -π/4 is
    // returned.
    return angle - std::numbers::pi * std::floor(angle / std::numbers::pi + 0.5);
}

[[noreturn]] void NoSpacing() {
    throw Error(Translated("Grid",
                           "Не удалось найти расстояние между галсами: нужны хотя бы "
                           "два галса на расстоянии друг от друга; задайте ячейку"));
}

}  // namespace

LineLayout LineLayoutOf(const LineData& data) {
    const bool anySurvey = std::any_of(data.lines.begin(), data.lines.end(),
                                       [](const SurveyLine& line) { return !line.control; });
    // With a survey line present this picks the lines whose control flag is false, otherwise those
    // whose flag is true, so the two kinds never mix.
    const auto counted = [&](const SurveyLine& line) { return line.control != anySurvey; };

    // The headings, axial: a line and one run the other way have the same one. Their median is
    // taken about their mean direction (of the doubled angles), so that lines near the x axis
    // either side of it do not split into 0 and π.
    std::vector<double> headings;
    double sumCos = 0;
    double sumSin = 0;
    for (const SurveyLine& line : data.lines) {
        if (!counted(line)) continue;
        const LinePoint* first = nullptr;
        const LinePoint* last = nullptr;
        for (std::size_t p = line.begin; p < line.end; ++p) {
            if (!Usable(data.points[p])) continue;
            if (first == nullptr) first = &data.points[p];
            last = &data.points[p];
        }
        if (first == nullptr || (first->x == last->x && first->y == last->y)) continue;
        const double heading = std::atan2(last->y - first->y, last->x - first->x);
        if (!std::isfinite(heading)) continue;
        headings.push_back(heading);
        sumCos += std::cos(2 * heading);
        sumSin += std::sin(2 * heading);
    }
    if (headings.size() < 2) NoSpacing();
    // Headings of 1° and 179° double to 2° and 358°, whose mean direction is 0°; the deviations
    // are then 1° and -1°.
    const double mean = std::atan2(sumSin, sumCos) / 2;
    for (double& heading : headings) heading = Axial(heading - mean);
    double heading = mean + MedianOf(headings);
    heading -= std::numbers::pi * std::floor(heading / std::numbers::pi);

    const double acrossX = -std::sin(heading);
    const double acrossY = std::cos(heading);
    std::map<std::int32_t, std::pair<double, std::size_t>> offsets;
    for (const SurveyLine& line : data.lines) {
        if (!counted(line)) continue;
        // A new number starts at sum 0 and count 0, and further runs of it add to the same entry;
        // kept apart, they would pass for neighbours almost no distance from each other.
        auto& [sum, count] = offsets[line.number];
        for (std::size_t p = line.begin; p < line.end; ++p) {
            const LinePoint& point = data.points[p];
            if (!Usable(point)) continue;
            sum += point.x * acrossX + point.y * acrossY;
            ++count;
        }
    }
    std::vector<double> across;
    for (const auto& [number, offset] : offsets)
        if (offset.second > 0) across.push_back(offset.first / static_cast<double>(offset.second));
    std::sort(across.begin(), across.end());
    if (across.size() < 2) NoSpacing();
    const double width = across.back() - across.front();
    std::vector<double> gaps;
    for (std::size_t k = 1; k < across.size(); ++k) {
        const double gap = across[k] - across[k - 1];
        // Positions that coincide but for rounding would add near-zero gaps and pull the median
        // down. Positions 0, 100, 200 and 400 give gaps of 100, 100 and 200, so the spacing is 100
        // despite the wide one.
        if (gap > 1e-9 * width && std::isfinite(gap)) gaps.push_back(gap);
    }
    if (gaps.empty()) NoSpacing();
    return {heading, MedianOf(gaps)};
}

}  // namespace kraneol
