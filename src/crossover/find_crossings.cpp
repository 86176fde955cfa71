#include "find_crossings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>

#include "cell_grid.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

using Index = CellGrid::Index;

bool IsValid(const LinePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.time) &&
           std::isfinite(p.reading);
}

// a + b as the rounded sum and its exact error (Knuth's two-sum).
void TwoSum(double a, double b, double& sum, double& error) {
    sum = a + b;
    const double virtualB = sum - a;
    error = (a - (sum - virtualB)) + (b - virtualB);
}

// A sum of doubles held exactly: non-overlapping terms, smallest first (an expansion).
struct Expansion {
    std::array<double, 16> terms{};
    std::size_t count = 0;

    // Adds `value`, keeping the sum exact and dropping zeros (Shewchuk's Grow-Expansion). Each
    // addition adds at most one term; the orientation adds 8 pairs.
    void Add(double value) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < count; ++k) {
            double sum = 0;
            double error = 0;
            TwoSum(value, terms[k], sum, error);
            value = sum;
            if (error != 0) terms[kept++] = error;
        }
        count = kept;
        if (value != 0) terms[count++] = value;
    }
};

// The orientation computed exactly, as an expansion of the products of the exact differences
// (each difference is two doubles, each product two by fma), then rounded: 0 exactly when the
// three points are on one line, else of the true sign and close to the true value. Exact while
// no product underflows, which coordinates of ordinary size never do.
double ExactOrient(const LinePoint& p, const LinePoint& q, const LinePoint& r) {
    const auto difference = [](double a, double b, double parts[2]) {
        TwoSum(a, -b, parts[0], parts[1]);
    };
    double qx[2], ry[2], qy[2], rx[2];
    difference(q.x, p.x, qx);
    difference(r.y, p.y, ry);
    difference(q.y, p.y, qy);
    difference(r.x, p.x, rx);
    Expansion sum;
    for (const double u : qx)
        for (const double v : ry) {
            const double product = u * v;
            sum.Add(product);
            sum.Add(std::fma(u, v, -product));
        }
    for (const double u : qy)
        for (const double v : rx) {
            const double product = -u * v;
            sum.Add(product);
            sum.Add(std::fma(-u, v, -product));
        }
    if (sum.count == 0) return 0;
    double value = 0;
    for (std::size_t k = 0; k < sum.count; ++k) value += sum.terms[k];
    // The largest term carries the sign, which the rounded sum keeps but for a pathological case.
    const double largest = sum.terms[sum.count - 1];
    if (value == 0 || (value > 0) != (largest > 0)) value = largest;
    return value;
}

// Twice the signed area of the triangle p, q, r: positive when r lies left of p -> q, 0 exactly
// when the three are on one line. Every decision about a vertex is taken from this one value for
// the same three points, so the two segments that meet at a vertex always agree about it. The
// value in doubles is taken where its error bound (Shewchuk's, from the size of the two
// products) shows that its sign is right; otherwise it is computed exactly, so that rounding
// never makes points far apart (a line at 1e148 beside a survey at 1e5) look collinear.
double Orient(const LinePoint& p, const LinePoint& q, const LinePoint& r) {
    constexpr double kEpsilon = 0x1p-53;
    constexpr double kErrorBound = (3 + 16 * kEpsilon) * kEpsilon;
    const double left = (q.x - p.x) * (r.y - p.y);
    const double right = (q.y - p.y) * (r.x - p.x);
    const double value = left - right;
    if (std::fabs(value) > kErrorBound * (std::fabs(left) + std::fabs(right))) return value;
    return ExactOrient(p, q, r);
}

double Projection(const LinePoint& a, const LinePoint& b, const LinePoint& p) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
}

// A segment joins two consecutive valid points of one line, not further apart than the longest
// allowed, and not at the same place.
bool IsSegment(const LinePoint& a, const LinePoint& b, double maxSquared) {
    if (!IsValid(a) || !IsValid(b)) return false;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    return squared != 0 && squared <= maxSquared;
}

// The control lines' segments: the index of each one's first point, and its line's number.
struct ControlSegments {
    std::vector<Index> starts;
    std::vector<std::int32_t> lines;
};

ControlSegments CollectControlSegments(const LineData& data, double maxSquared) {
    ControlSegments segments;
    for (const SurveyLine& line : data.lines) {
        if (!line.control) continue;
        for (std::size_t i = line.begin; i + 1 < line.end; ++i) {
            if (!IsSegment(data.points[i], data.points[i + 1], maxSquared)) continue;
            segments.starts.push_back(static_cast<Index>(i));
            segments.lines.push_back(line.number);
        }
    }
    return segments;
}

CrossingSide Side(const std::vector<LinePoint>& points, std::size_t point, double fraction) {
    const LinePoint& a = points[point];
    if (fraction <= 0) return {point, 0, a.time, a.reading};
    if (fraction >= 1) return {point + 1, 0, points[point + 1].time, points[point + 1].reading};
    const LinePoint& b = points[point + 1];
    return {point, fraction, a.time + fraction * (TimeAfter(a.time, b.time) - a.time),
            a.reading + fraction * (b.reading - a.reading)};
}

auto SortKey(const Crossing& c) {
    return std::tie(c.controlLine, c.surveyLine, c.control.point, c.control.fraction,
                    c.survey.point, c.survey.fraction);
}

bool SamePlace(const Crossing& l, const Crossing& r) {
    return l.controlLine == r.controlLine && l.surveyLine == r.surveyLine && l.x == r.x &&
           l.y == r.y;
}

// Keeps one crossing of each place of a pair of lines, the first in the lines' order, and sorts
// them in that order: the two segments that meet at a vertex each found the crossing there, at
// the very same point; so does a point repeated along a line, and a line that runs over the same
// spot again and again.
void SortAndDropRepeats(std::vector<Crossing>& crossings) {
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) {
        return std::tie(l.controlLine, l.surveyLine, l.x, l.y) <
                   std::tie(r.controlLine, r.surveyLine, r.x, r.y) ||
               (SamePlace(l, r) && SortKey(l) < SortKey(r));
    });
    crossings.erase(std::unique(crossings.begin(), crossings.end(), SamePlace), crossings.end());
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return SortKey(l) < SortKey(r); });
}

bool IsFinite(const CrossingSide& side) {
    return std::isfinite(side.fraction) && std::isfinite(side.time) && std::isfinite(side.reading);
}

// The crossings as they are found. Repeats are dropped while the search goes on, whenever the
// list has doubled, so that lines that pass over one spot a thousand times cost the memory of
// the crossings that remain, not of every pair of passes.
class FoundCrossings {
public:
    FoundCrossings(std::vector<Crossing>& crossings, const LineNames& names)
        : crossings_(crossings), names_(names) {}

    void Add(const Crossing& crossing) {
        if (!std::isfinite(crossing.x) || !std::isfinite(crossing.y) ||
            !IsFinite(crossing.control) || !IsFinite(crossing.survey)) {
            throw Error("The crossing of control line " + LineName(names_, crossing.controlLine) +
                        " with line " + LineName(names_, crossing.surveyLine) +
                        " lies beyond the numbers the crossing search can compute");
        }
        // The common repeat, a crossing at the place of the one found just before, costs nothing.
        if (!crossings_.empty() && SamePlace(crossings_.back(), crossing)) {
            if (SortKey(crossing) < SortKey(crossings_.back())) crossings_.back() = crossing;
            return;
        }
        crossings_.push_back(crossing);
        if (crossings_.size() >= dropAt_) DropRepeats();
    }

    void DropRepeats() {
        SortAndDropRepeats(crossings_);
        if (crossings_.size() > kMostCrossings) {
            throw Error("More than " + std::to_string(kMostCrossings) +
                        " crossings of the control lines with the survey lines: more than the "
                        "report area can hold");
        }
        dropAt_ = std::max(2 * crossings_.size(), kFirstDrop);
    }

private:
    static constexpr std::size_t kFirstDrop = std::size_t{1} << 16;
    std::vector<Crossing>& crossings_;
    const LineNames& names_;  // for the messages
    std::size_t dropAt_ = kFirstDrop;
};

struct PairTester {
    const std::vector<LinePoint>& points;
    FoundCrossings& crossings;
    std::size_t& collinearOverlaps;

    // Control segment i (a -> b) against survey segment j (c -> d).
    void Test(std::size_t i, std::size_t j, std::int32_t controlLine, std::int32_t surveyLine) {
        const LinePoint& a = points[i];
        const LinePoint& b = points[i + 1];
        const LinePoint& c = points[j];
        const LinePoint& d = points[j + 1];
        const double oa = Orient(c, d, a);
        const double ob = Orient(c, d, b);
        const double oc = Orient(a, b, c);
        const double od = Orient(a, b, d);
        if ((oa == 0 && ob == 0) || (oc == 0 && od == 0)) {
            Collinear(i, j, controlLine, surveyLine);
            return;
        }
        if ((oa > 0 && ob > 0) || (oa < 0 && ob < 0)) return;
        if ((oc > 0 && od > 0) || (oc < 0 && od < 0)) return;

        Crossing crossing{controlLine, surveyLine, 0, 0, {}, {}};
        // At a vertex the crossing takes the vertex itself, so that the two segments meeting
        // there give the same crossing and it is kept once.
        if (oa == 0 || ob == 0) {
            const std::size_t vertex = oa == 0 ? i : i + 1;
            crossing.x = points[vertex].x;
            crossing.y = points[vertex].y;
            crossing.control = Side(points, vertex, 0);
            if (oc == 0 || od == 0)
                crossing.survey = Side(points, oc == 0 ? j : j + 1, 0);
            else
                crossing.survey = Side(points, j, Projection(c, d, points[vertex]));
        } else if (oc == 0 || od == 0) {
            const std::size_t vertex = oc == 0 ? j : j + 1;
            crossing.x = points[vertex].x;
            crossing.y = points[vertex].y;
            crossing.control = Side(points, i, Projection(a, b, points[vertex]));
            crossing.survey = Side(points, vertex, 0);
        } else {
            const double t = oa / (oa - ob);
            crossing.x = a.x + t * (b.x - a.x);
            crossing.y = a.y + t * (b.y - a.y);
            crossing.control = Side(points, i, t);
            crossing.survey = Side(points, j, oc / (oc - od));
        }
        crossings.Add(crossing);
    }

    // Segments on one straight line: an overlap of some length gives no crossing and is counted;
    // segments that only touch end to end meet at a vertex of both.
    void Collinear(std::size_t i, std::size_t j, std::int32_t controlLine,
                   std::int32_t surveyLine) {
        const LinePoint& a = points[i];
        const LinePoint& b = points[i + 1];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        const auto along = [&](const LinePoint& p) {
            return ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
        };
        const double tc = along(points[j]);
        const double td = along(points[j + 1]);
        const double low = std::max(0.0, std::min(tc, td));
        const double high = std::min(1.0, std::max(tc, td));
        if (low < high) {
            ++collinearOverlaps;
            return;
        }
        if (low > high) return;
        const std::size_t controlVertex = low == 0 ? i : i + 1;
        const std::size_t surveyVertex = (tc == low) ? j : j + 1;
        const LinePoint& p = points[controlVertex];
        const LinePoint& q = points[surveyVertex];
        if (p.x != q.x || p.y != q.y) return;
        crossings.Add({controlLine, surveyLine, p.x, p.y, Side(points, controlVertex, 0),
                       Side(points, surveyVertex, 0)});
    }
};

// A value not finite marks a gap and is passed over.
bool WithinSize(double value, double largest) {
    return !std::isfinite(value) || std::fabs(value) <= largest;
}

// The points' values must stay within what the search's arithmetic can carry (a reader of line
// data refuses larger ones with the line of its file).
void CheckLineData(const LineData& data) {
    if (data.points.size() >= std::numeric_limits<Index>::max())
        throw Error("Too many points of line data: at most 4294967294");
    for (const SurveyLine& line : data.lines) {
        if (line.begin > line.end || line.end > data.points.size())
            throw std::invalid_argument("FindCrossings: a line's points lie outside the data");
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const LinePoint& p = data.points[i];
            if (!WithinSize(p.x, kLargestCoordinate) || !WithinSize(p.y, kLargestCoordinate) ||
                !WithinSize(p.time, kLargestValue) || !WithinSize(p.reading, kLargestValue)) {
                throw Error("Point " + std::to_string(i - line.begin + 1) + " of line " +
                            LineName(data.names, line.number) +
                            " lies beyond the numbers the crossing search can compute");
            }
        }
    }
}

// Tests the survey lines' segments against the control segments listed in the cells they touch.
class SurveyScan {
public:
    SurveyScan(const LineData& data, const ControlSegments& control, const CellGrid& grid,
               double maxSquared, CrossingSearch& search, const SearchProgress& progress)
        : progress_(progress),
          data_(data),
          control_(control),
          grid_(grid),
          maxSquared_(maxSquared),
          found_(search.crossings, data.names),
          tester_{data.points, found_, search.collinearOverlaps},
          lastTested_(control.starts.size(), 0) {}

    void TestSurveyLines() {
        constexpr std::size_t kRunSegments = 32;
        for (const SurveyLine& line : data_.lines) {
            if (line.control || line.end - line.begin < 2) continue;
            for (std::size_t first = line.begin; first + 1 < line.end; first += kRunSegments) {
                if (progress_) progress_(first, data_.points.size());
                TestRun(first, std::min(first + kRunSegments, line.end - 1), line.number);
            }
        }
        found_.DropRepeats();
    }

private:
    // Most of a survey line runs through cells that list no control segment: a run of its
    // points whose cells list none is passed over whole, and one whose cells list some is
    // halved until its pieces are single segments, in the order of the line.
    void TestRun(std::size_t first, std::size_t last, std::int32_t surveyLine) {
        if (!grid_.AnyListed(data_.points.data() + first, data_.points.data() + last + 1)) return;
        if (last - first == 1) {
            TestSegment(first, surveyLine);
            return;
        }
        const std::size_t middle = first + (last - first) / 2;
        TestRun(first, middle, surveyLine);
        TestRun(middle, last, surveyLine);
    }

    void TestSegment(std::size_t j, std::int32_t surveyLine) {
        const LinePoint& c = data_.points[j];
        const LinePoint& d = data_.points[j + 1];
        if (grid_.Misses(c, d) || !IsSegment(c, d, maxSquared_)) return;
        if (++surveySegment_ == 0) {
            // After 2^32 - 1 survey segments the marks start over.
            std::fill(lastTested_.begin(), lastTested_.end(), 0);
            surveySegment_ = 1;
        }
        grid_.ForEachCell(c, d, [&](std::size_t cell) {
            for (const Index* k = grid_.CellBegin(cell); k != grid_.CellEnd(cell); ++k) {
                if (lastTested_[*k] == surveySegment_) continue;
                lastTested_[*k] = surveySegment_;
                tester_.Test(control_.starts[*k], j, control_.lines[*k], surveyLine);
            }
        });
    }

    const SearchProgress& progress_;
    const LineData& data_;
    const ControlSegments& control_;
    const CellGrid& grid_;
    double maxSquared_;
    FoundCrossings found_;
    PairTester tester_;
    // A control segment listed in several cells that one survey segment touches is tested once:
    // lastTested_ holds the survey segment that tested it last (counted from 1).
    std::vector<Index> lastTested_;
    Index surveySegment_ = 0;
};

}  // namespace

CrossingSearch FindCrossings(const LineData& data, const CrossingOptions& options,
                             const SearchProgress& progress) {
    CheckLineData(data);
    CrossingSearch search;
    const double maxSquared = options.maxSegmentLength * options.maxSegmentLength;
    const ControlSegments control = CollectControlSegments(data, maxSquared);
    if (control.starts.empty()) return search;
    const CellGrid grid(data.points, control.starts);
    SurveyScan(data, control, grid, maxSquared, search, progress).TestSurveyLines();
    return search;
}

}  // namespace kraneol
