#include "repeated_rows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kraneol {
namespace {

bool Same(const LinePoint& a, const LinePoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool IsValid(const LinePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.time) &&
           std::isfinite(p.reading);
}

// The range of `repeats` (sorted by row) that holds `row`, or null.
const RepeatedRows* RangeOf(const std::vector<RepeatedRows>& repeats, std::size_t row) {
    auto after =
        std::upper_bound(repeats.begin(), repeats.end(), row,
                         [](std::size_t r, const RepeatedRows& range) { return r < range.row; });
    if (after == repeats.begin()) return nullptr;
    const RepeatedRows& range = *(after - 1);
    return row < range.row + range.count ? &range : nullptr;
}

}  // namespace

namespace {

// Fewer points than this are looked at on the calling thread.
constexpr std::size_t kPointsOfAThread = 1 << 16;

// Whether any row of `data` repeats the first row of the first run of its line's number (the
// start of a repeated block) or the row before it in its run: most surveys have none, and are
// told so on every core.
bool AnyRepeatedRow(const LineData& data) {
    std::vector<std::size_t> firstBegin(data.lines.size());
    {
        std::unordered_map<std::int32_t, std::size_t> firstRuns;
        for (std::size_t k = 0; k < data.lines.size(); ++k)
            firstBegin[k] =
                firstRuns.try_emplace(data.lines[k].number, data.lines[k].begin).first->second;
    }
    const std::vector<LinePoint>& points = data.points;
    const auto count = static_cast<std::ptrdiff_t>(data.lines.size());
    std::atomic<bool> any{false};
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic, 16) if (points.size() > 2 * kPointsOfAThread)
#endif
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        if (any.load(std::memory_order_relaxed)) continue;
        const SurveyLine& line = data.lines[static_cast<std::size_t>(k)];
        const std::size_t first = firstBegin[static_cast<std::size_t>(k)];
        for (std::size_t p = line.begin; p < line.end; ++p) {
            if ((p != first && Same(points[p], points[first])) ||
                (p > line.begin && Same(points[p], points[p - 1]))) {
                any = true;
                break;
            }
        }
    }
    return any;
}

}  // namespace

void DropRepeatedRows(LineData& data) {
    if (!AnyRepeatedRow(data)) return;
    std::vector<LinePoint>& points = data.points;
    std::vector<RepeatedRows> repeats;
    // A row's index among the rows as read: the points have not moved yet.
    const auto add = [&repeats](std::size_t row, std::size_t count, std::size_t of) {
        if (!repeats.empty()) {
            RepeatedRows& last = repeats.back();
            if (last.row + last.count == row && last.of + last.count == of) {
                last.count += count;
                return false;
            }
        }
        repeats.push_back({row, count, of, 0});
        return true;
    };
    struct FirstRun {
        std::size_t begin;
        std::size_t end;
    };
    std::unordered_map<std::int32_t, FirstRun> firstRuns;
    for (const SurveyLine& line : data.lines) {
        const FirstRun first =
            firstRuns.try_emplace(line.number, FirstRun{line.begin, line.end}).first->second;
        std::size_t p = line.begin;
        while (p < line.end) {
            if (p != first.begin && Same(points[p], points[first.begin])) {
                // The rows from here repeat the line's first rows as far as they agree.
                std::size_t k = 1;
                while (p + k < line.end && first.begin + k < first.end && first.begin + k < p &&
                       Same(points[p + k], points[first.begin + k]))
                    ++k;
                if (k > 1) {
                    if (data.repeatedBlocks++ == 0) data.firstRepeatedLine = line.number;
                }
                add(p, k, first.begin);
                p += k;
                continue;
            }
            if (p > line.begin && Same(points[p], points[p - 1])) add(p, 1, p - 1);
            ++p;
        }
    }
    if (repeats.empty()) return;

    std::size_t dropped = 0;
    for (RepeatedRows& range : repeats) {
        range.droppedBefore = dropped;
        dropped += range.count;
    }
    // The points move down over the dropped rows; each line's bounds move with them.
    std::size_t next = 0;
    std::size_t kept = 0;
    std::vector<SurveyLine> lines;
    lines.reserve(data.lines.size());
    for (const SurveyLine& line : data.lines) {
        SurveyLine moved = line;
        moved.begin = kept;
        for (std::size_t p = line.begin; p < line.end; ++p) {
            while (next < repeats.size() && repeats[next].row + repeats[next].count <= p) ++next;
            if (next < repeats.size() && repeats[next].row <= p) continue;
            points[kept++] = points[p];
        }
        moved.end = kept;
        if (moved.end > moved.begin) lines.push_back(moved);
    }
    points.resize(kept);
    data.lines = std::move(lines);
    data.repeats = std::move(repeats);
}

std::size_t RowsOf(const LineData& data) {
    const std::size_t dropped =
        data.repeats.empty() ? 0 : data.repeats.back().droppedBefore + data.repeats.back().count;
    return data.points.size() + dropped;
}

std::size_t PointOfRow(const LineData& data, std::size_t row) {
    // A repeat's row leads to the row it repeats, which comes before it: the chain ends.
    while (const RepeatedRows* range = RangeOf(data.repeats, row))
        row = range->of + (row - range->row);
    const auto after =
        std::upper_bound(data.repeats.begin(), data.repeats.end(), row,
                         [](std::size_t r, const RepeatedRows& range) { return r < range.row; });
    if (after == data.repeats.begin()) return row;
    return row - ((after - 1)->droppedBefore + (after - 1)->count);
}

namespace {

// The squared step from the point before to point `p` of `points`; -1 where either is not valid.
double SquaredStep(const std::vector<LinePoint>& points, std::size_t p) {
    const LinePoint& a = points[p - 1];
    const LinePoint& b = points[p];
    if (!IsValid(a) || !IsValid(b)) return -1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// The longest squared step of `line` that leaves its track whole: `factor` squared times the
// median of its squared steps; 0 (no break) for a line of fewer than three valid steps or one
// standing still. `sorted` is room for the steps.
double LongestStep(const LineData& data, const SurveyLine& line, double factor,
                   std::vector<double>& sorted) {
    sorted.clear();
    for (std::size_t p = line.begin + 1; p < line.end; ++p)
        if (const double step = SquaredStep(data.points, p); step >= 0) sorted.push_back(step);
    constexpr std::size_t kFewestSteps = 3;
    if (sorted.size() < kFewestSteps) return 0;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    // Squared distances keep their order: the median of the squares is the square of the median.
    return *middle * factor * factor;
}

}  // namespace

void BreakTracksAtJumps(LineData& data, double factor) {
    // The medians of the lines on every core, and whether each breaks; then the breaks in the
    // order of the lines.
    std::vector<double> longest(data.lines.size());
    const auto count = static_cast<std::ptrdiff_t>(data.lines.size());
#ifdef _OPENMP
#pragma omp parallel if (data.points.size() > 2 * kPointsOfAThread)
#endif
    {
        std::vector<double> sorted;
#ifdef _OPENMP
#pragma omp for schedule(dynamic, 16)
#endif
        for (std::ptrdiff_t k = 0; k < count; ++k) {
            const auto index = static_cast<std::size_t>(k);
            const SurveyLine& line = data.lines[index];
            double most = LongestStep(data, line, factor, sorted);
            // A line with no step beyond it is not looked at again.
            bool breaks = false;
            for (std::size_t p = line.begin + 1; p < line.end && most > 0 && !breaks; ++p)
                breaks = SquaredStep(data.points, p) > most;
            longest[index] = breaks ? most : 0;
        }
    }
    std::vector<SurveyLine> lines;
    lines.reserve(data.lines.size());
    for (std::size_t k = 0; k < data.lines.size(); ++k) {
        const SurveyLine& line = data.lines[k];
        SurveyLine part = line;
        if (longest[k] > 0) {
            for (std::size_t p = line.begin + 1; p < line.end; ++p) {
                if (!(SquaredStep(data.points, p) > longest[k])) continue;
                part.end = p;
                lines.push_back(part);
                part.begin = part.end;
                ++data.breaks;
            }
        }
        part.end = line.end;
        lines.push_back(part);
    }
    data.lines = std::move(lines);
}

}  // namespace kraneol
