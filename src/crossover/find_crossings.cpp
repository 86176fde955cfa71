#include "find_crossings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <tuple>

#include "dbf/dbf.h"

namespace kraneol {
namespace {

using Index = std::uint32_t;

bool IsValid(const LinePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.time) &&
           std::isfinite(p.reading);
}

// Twice the signed area of the triangle p, q, r: positive when r lies left of p -> q. Every
// decision about a vertex is taken from this one value for the same three points, so the two
// segments that meet at a vertex always agree about it.
double Orient(const LinePoint& p, const LinePoint& q, const LinePoint& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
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

// A uniform grid of square cells over the control segments' extent; each cell lists the control
// segments that may pass through it.
class SegmentGrid {
public:
    SegmentGrid(const std::vector<LinePoint>& points, const std::vector<Index>& segments) {
        MeasureExtent(points, segments);
        const double width = maxX_ - minX_;
        const double height = maxY_ - minY_;
        LayOutCells(width, height, CellSize(points, segments, width, height));
        FillCells(points, segments);
        byColumns_ = MostlyAlongX(points, segments);
        CountListedCells();
    }

    // Whether any cell that a segment between two of `points` may touch (as ForEachCell finds
    // them) lists a control segment. Points that are not valid are passed over: they end no
    // segment. False for no valid point.
    bool AnyListed(const LinePoint* first, const LinePoint* last) const {
        double lowX = std::numeric_limits<double>::infinity();
        double lowY = lowX;
        double highX = -lowX;
        double highY = -lowX;
        // A NaN never wins these comparisons; an infinite coordinate widens the box to the edge
        // of the grid, which only makes the answer yes more often.
        for (const LinePoint* p = first; p != last; ++p) {
            lowX = p->x < lowX ? p->x : lowX;
            highX = p->x > highX ? p->x : highX;
            lowY = p->y < lowY ? p->y : lowY;
            highY = p->y > highY ? p->y : highY;
        }
        // Twice the hair, so that a cell ForEachCell reaches through the rounding of its walk is
        // always inside.
        constexpr double kMargin = 2 * kHair;
        const double firstColumn =
            std::max(std::floor((lowX - minX_) * inverseCell_ - kMargin), 0.0);
        const double lastColumn =
            std::min(std::floor((highX - minX_) * inverseCell_ + kMargin), lastColumn_);
        const double firstRow = std::max(std::floor((lowY - minY_) * inverseCell_ - kMargin), 0.0);
        const double lastRow =
            std::min(std::floor((highY - minY_) * inverseCell_ + kMargin), lastRow_);
        if (!(firstColumn <= lastColumn) || !(firstRow <= lastRow)) return false;
        const auto c0 = static_cast<std::size_t>(firstColumn);
        const auto c1 = static_cast<std::size_t>(lastColumn) + 1;
        const auto r0 = static_cast<std::size_t>(firstRow);
        const auto r1 = static_cast<std::size_t>(lastRow) + 1;
        return listedBelow_[Corner(r1, c1)] - listedBelow_[Corner(r0, c1)] -
                   listedBelow_[Corner(r1, c0)] + listedBelow_[Corner(r0, c0)] !=
               0;
    }

    bool Misses(const LinePoint& a, const LinePoint& b) const {
        return std::max(a.x, b.x) < minX_ || std::min(a.x, b.x) > maxX_ ||
               std::max(a.y, b.y) < minY_ || std::min(a.y, b.y) > maxY_;
    }

    // Calls `visit` with every cell that the segment a -> b may touch (a few more near cell
    // borders, never fewer).
    template <typename Visit>
    void ForEachCell(const LinePoint& a, const LinePoint& b, Visit&& visit) const {
        const double ax = (a.x - minX_) * inverseCell_;
        const double ay = (a.y - minY_) * inverseCell_;
        const double bx = (b.x - minX_) * inverseCell_;
        const double by = (b.y - minY_) * inverseCell_;
        // A short segment, the common case, takes the cells of its bounding box when they are
        // at most two by two.
        const double firstColumn = std::max(std::floor(std::min(ax, bx) - kHair), 0.0);
        const double lastColumn = std::min(std::floor(std::max(ax, bx) + kHair), lastColumn_);
        const double firstRow = std::max(std::floor(std::min(ay, by) - kHair), 0.0);
        const double lastRow = std::min(std::floor(std::max(ay, by) + kHair), lastRow_);
        if (lastColumn - firstColumn <= 1 && lastRow - firstRow <= 1) {
            for (double row = firstRow; row <= lastRow; ++row)
                for (double column = firstColumn; column <= lastColumn; ++column)
                    visit(static_cast<std::size_t>(row) * columns_ +
                          static_cast<std::size_t>(column));
            return;
        }
        if (std::fabs(bx - ax) >= std::fabs(by - ay)) {
            Walk(ax, ay, bx, by, columns_, rows_,
                 [&](std::size_t column, std::size_t row) { visit(row * columns_ + column); });
        } else {
            Walk(ay, ax, by, bx, rows_, columns_,
                 [&](std::size_t row, std::size_t column) { visit(row * columns_ + column); });
        }
    }

    // The control segments (indices into the list the grid was built from) listed in a cell.
    const Index* CellBegin(std::size_t cell) const { return entries_.data() + cellStart_[cell]; }
    const Index* CellEnd(std::size_t cell) const { return entries_.data() + cellStart_[cell + 1]; }

private:
    // The bounding box of the segments' end points; raises Error when a double cannot measure it.
    void MeasureExtent(const std::vector<LinePoint>& points, const std::vector<Index>& segments) {
        minX_ = minY_ = std::numeric_limits<double>::infinity();
        double maxX = -minX_;
        double maxY = -minY_;
        for (const Index s : segments) {
            for (const LinePoint& p : {points[s], points[s + 1]}) {
                minX_ = std::min(minX_, p.x);
                maxX = std::max(maxX, p.x);
                minY_ = std::min(minY_, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
        maxX_ = maxX;
        maxY_ = maxY;
        const double width = maxX - minX_;
        const double height = maxY - minY_;
        if (!std::isfinite(width) || !std::isfinite(height))
            throw Error("The control lines span too far for the grid of the crossing search");
    }

    // Cells about as long as a control segment, so that a cell holds one or two of them and most
    // of the area lies in empty cells, whose survey points are passed over in runs (see
    // AnyListed); but between one and four cells per control segment, which bounds the memory and
    // keeps long segments apart.
    static double CellSize(const std::vector<LinePoint>& points, const std::vector<Index>& segments,
                           double width, double height) {
        const double count = static_cast<double>(std::max<std::size_t>(segments.size(), 1));
        double lengths = 0;
        for (const Index s : segments)
            lengths += std::hypot(points[s + 1].x - points[s].x, points[s + 1].y - points[s].y);
        constexpr double kMostCellsPerSegment = 4;
        double cell =
            std::clamp(lengths / count, std::sqrt(width * height / (kMostCellsPerSegment * count)),
                       std::sqrt(width * height / count));
        if (!(cell > 0)) cell = std::max(width, height) / count;
        if (!(cell > 0)) cell = 1;
        constexpr double kMaxCells = 1 << 24;
        while ((width / cell + 1) * (height / cell + 1) > kMaxCells) cell *= 2;
        return cell;
    }

    void LayOutCells(double width, double height, double cell) {
        inverseCell_ = 1 / cell;
        columns_ = static_cast<std::size_t>(width * inverseCell_) + 1;
        rows_ = static_cast<std::size_t>(height * inverseCell_) + 1;
        lastColumn_ = static_cast<double>(columns_ - 1);
        lastRow_ = static_cast<double>(rows_ - 1);
    }

    // Lists each segment (by its position in `segments`) in every cell it may touch.
    void FillCells(const std::vector<LinePoint>& points, const std::vector<Index>& segments) {
        cellStart_.assign(columns_ * rows_ + 1, 0);
        for (const Index s : segments)
            ForEachCell(points[s], points[s + 1], [this](std::size_t c) { ++cellStart_[c + 1]; });
        for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
        entries_.resize(cellStart_.back());
        std::vector<Index> fill(cellStart_.begin(), cellStart_.end() - 1);
        for (std::size_t k = 0; k < segments.size(); ++k) {
            ForEachCell(points[segments[k]], points[segments[k] + 1],
                        [&](std::size_t c) { entries_[fill[c]++] = static_cast<Index>(k); });
        }
    }

    // Survey lines mostly run across the control lines, so the listed-below table is laid out
    // along their way: by columns when the control lines run mostly along x, which keeps the
    // look-ups of one survey line close together.
    static bool MostlyAlongX(const std::vector<LinePoint>& points,
                             const std::vector<Index>& segments) {
        double alongX = 0;
        double alongY = 0;
        for (const Index s : segments) {
            alongX += std::fabs(points[s + 1].x - points[s].x);
            alongY += std::fabs(points[s + 1].y - points[s].y);
        }
        return alongX > alongY;
    }

    // listedBelow_[Corner(row + 1, column + 1)]: the count of cells that list a segment in rows 0
    // to row and columns 0 to column.
    void CountListedCells() {
        listedBelow_.assign((columns_ + 1) * (rows_ + 1), 0);
        for (std::size_t row = 0; row < rows_; ++row) {
            Index inRow = 0;
            for (std::size_t column = 0; column < columns_; ++column) {
                const std::size_t c = row * columns_ + column;
                inRow += cellStart_[c + 1] != cellStart_[c] ? 1 : 0;
                listedBelow_[Corner(row + 1, column + 1)] =
                    listedBelow_[Corner(row, column + 1)] + inRow;
            }
        }
    }

    // Steps along the major axis u one cell at a time; in each step the minor coordinate v of the
    // segment spans a range, widened by a hair so that a point on a cell border is in both cells.
    template <typename Visit>
    static void Walk(double u0, double v0, double u1, double v1, std::size_t majorCount,
                     std::size_t minorCount, Visit&& visit) {
        if (u0 > u1) {
            std::swap(u0, u1);
            std::swap(v0, v1);
        }
        const double slope = u1 > u0 ? (v1 - v0) / (u1 - u0) : 0;
        const double firstMajor = std::max(std::floor(u0 - kHair), 0.0);
        const double lastMajor =
            std::min(std::floor(u1 + kHair), static_cast<double>(majorCount - 1));
        const double lastMinor = static_cast<double>(minorCount - 1);
        for (double m = firstMajor; m <= lastMajor; ++m) {
            const double from = std::max(m, u0);
            const double to = std::min(m + 1, u1);
            double va = v0 + (from - u0) * slope;
            double vb = v0 + (std::max(from, to) - u0) * slope;
            if (va > vb) std::swap(va, vb);
            const double firstMinor = std::max(std::floor(va - kHair), 0.0);
            const double endMinor = std::min(std::floor(vb + kHair), lastMinor);
            for (double n = firstMinor; n <= endMinor; ++n)
                visit(static_cast<std::size_t>(m), static_cast<std::size_t>(n));
        }
    }

    double minX_, minY_, maxX_, maxY_;
    // A point within this much of a cell border (in cells) counts in the cells on both sides.
    static constexpr double kHair = 1e-9;
    double inverseCell_;
    std::size_t columns_, rows_;
    double lastColumn_, lastRow_;
    std::vector<Index> cellStart_;
    std::vector<Index> entries_;
    std::vector<Index> listedBelow_;
    bool byColumns_ = false;

    std::size_t Corner(std::size_t row, std::size_t column) const {
        return byColumns_ ? column * (rows_ + 1) + row : row * (columns_ + 1) + column;
    }
};

constexpr double kSecondsOfTheDay = 86400;

// The time at the end of a segment, as seen from its start: a line runs forward in time, so a
// time lower than the one before by more than half a day belongs to the next day (the clock went
// past midnight between the two points).
double EndTime(double startTime, double endTime) {
    return startTime - endTime > kSecondsOfTheDay / 2 ? endTime + kSecondsOfTheDay : endTime;
}

CrossingSide Side(const std::vector<LinePoint>& points, std::size_t point, double fraction) {
    const LinePoint& a = points[point];
    if (fraction <= 0) return {point, 0, a.time, a.reading};
    if (fraction >= 1) return {point + 1, 0, points[point + 1].time, points[point + 1].reading};
    const LinePoint& b = points[point + 1];
    return {point, fraction, a.time + fraction * (EndTime(a.time, b.time) - a.time),
            a.reading + fraction * (b.reading - a.reading)};
}

struct PairTester {
    const std::vector<LinePoint>& points;
    std::vector<Crossing>& crossings;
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
        crossings.push_back(crossing);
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
        crossings.push_back({controlLine, surveyLine, p.x, p.y, Side(points, controlVertex, 0),
                             Side(points, surveyVertex, 0)});
    }
};

auto SortKey(const Crossing& c) {
    return std::tie(c.controlLine, c.surveyLine, c.control.point, c.control.fraction,
                    c.survey.point, c.survey.fraction);
}

void CheckLineData(const LineData& data) {
    if (data.points.size() >= std::numeric_limits<Index>::max())
        throw Error("Too many points of line data: at most 4294967294");
    for (const SurveyLine& line : data.lines) {
        if (line.begin > line.end || line.end > data.points.size())
            throw std::invalid_argument("FindCrossings: a line's points lie outside the data");
    }
}

// Tests the survey lines' segments against the control segments listed in the cells they touch.
class SurveyScan {
public:
    SurveyScan(const LineData& data, const ControlSegments& control, const SegmentGrid& grid,
               double maxSquared, CrossingSearch& search, const SearchProgress& progress)
        : progress_(progress),
          data_(data),
          control_(control),
          grid_(grid),
          maxSquared_(maxSquared),
          tester_{data.points, search.crossings, search.collinearOverlaps},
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
    const SegmentGrid& grid_;
    double maxSquared_;
    PairTester tester_;
    // A control segment listed in several cells that one survey segment touches is tested once:
    // lastTested_ holds the survey segment that tested it last (counted from 1).
    std::vector<Index> lastTested_;
    Index surveySegment_ = 0;
};

// Sorts the crossings and keeps one of each: the two segments that meet at a vertex each found
// the crossing there, at the very same point; so does a point repeated along a line.
void SortAndDropRepeats(std::vector<Crossing>& crossings) {
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return SortKey(l) < SortKey(r); });
    const auto duplicate =
        std::unique(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) {
            return l.controlLine == r.controlLine && l.surveyLine == r.surveyLine && l.x == r.x &&
                   l.y == r.y;
        });
    crossings.erase(duplicate, crossings.end());
}

}  // namespace

CrossingSearch FindCrossings(const LineData& data, const CrossingOptions& options,
                             const SearchProgress& progress) {
    CheckLineData(data);
    CrossingSearch search;
    const double maxSquared = options.maxSegmentLength * options.maxSegmentLength;
    const ControlSegments control = CollectControlSegments(data, maxSquared);
    if (control.starts.empty()) return search;
    const SegmentGrid grid(data.points, control.starts);
    SurveyScan(data, control, grid, maxSquared, search, progress).TestSurveyLines();
    SortAndDropRepeats(search.crossings);
    return search;
}

}  // namespace kraneol
