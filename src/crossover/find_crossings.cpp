#include "find_crossings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "cell_grid.h"
#include "dbf/dbf.h"
#include "worker_threads.h"

#ifdef _OPENMP
#include <omp.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// The reading `fraction` (0 to below 1) of the way from `first` to `next`: the one
// interpolation of a crossing's reading, so that readings put in anew give the same numbers.
double ReadingBetween(double first, double next, double fraction) {
    return first + fraction * (next - first);
}

CrossingSide Side(const std::vector<LinePoint>& points, std::size_t point, double fraction) {
    const LinePoint& a = points[point];
    if (fraction <= 0) return {point, 0, a.time, a.reading};
    if (fraction >= 1) return {point + 1, 0, points[point + 1].time, points[point + 1].reading};
    const LinePoint& b = points[point + 1];
    return {point, fraction, a.time + fraction * (TimeAfter(a.time, b.time) - a.time),
            ReadingBetween(a.reading, b.reading, fraction)};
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

// The survey lines' segments, counted one after another in the order of the lines: the search
// is cut into pieces of consecutive segments, each searched apart (on every core) and their
// crossings merged. A crossing's place and sides come from its two segments alone, and the merge
// keeps the same one of each place as a search in one piece: the result does not depend on how
// the search was cut.
class SurveySegments {
public:
    explicit SurveySegments(const LineData& data) {
        for (std::size_t k = 0; k < data.lines.size(); ++k) {
            const SurveyLine& line = data.lines[k];
            if (line.control || line.end - line.begin < 2) continue;
            lines_.push_back(k);
            firsts_.push_back(count_);
            count_ += line.end - line.begin - 1;
        }
    }

    std::size_t Count() const { return count_; }

    // Calls `run(first, last, line)` for each run of at most `runSegments` segments (points
    // first to last of survey line `line`) among segments [from, to) of the count.
    template <typename Run>
    void ForEachRun(const LineData& data, std::size_t from, std::size_t to, std::size_t runSegments,
                    Run&& run) const {
        std::size_t k = static_cast<std::size_t>(
            std::upper_bound(firsts_.begin(), firsts_.end(), from) - firsts_.begin());
        for (k = k == 0 ? 0 : k - 1; k < lines_.size() && firsts_[k] < to; ++k) {
            const SurveyLine& line = data.lines[lines_[k]];
            const std::size_t begin = line.begin + (std::max(from, firsts_[k]) - firsts_[k]);
            const std::size_t end =
                line.begin + (std::min(to, firsts_[k] + (line.end - line.begin - 1)) - firsts_[k]);
            for (std::size_t first = begin; first < end; first += runSegments)
                run(first, std::min(first + runSegments, end), line.number);
        }
    }

private:
    std::vector<std::size_t> lines_;   // the survey lines of data.lines with a segment
    std::vector<std::size_t> firsts_;  // the count of the first segment of each
    std::size_t count_ = 0;
};

// The control segments that one survey segment has met so far, in the order it met them, so
// that one listed in several of the cells the survey segment touches is tested once. It holds
// only the segments of one survey segment, whatever the count of control segments: a few are
// looked up one by one, more through an open-addressed index of them.
class MetSegments {
public:
    // Forgets the segments of the survey segment before.
    void Clear() {
        if (met_.capacity() > kMostKept || slots_.size() > 2 * kMostKept) {
            std::vector<Index>().swap(met_);
            std::vector<Index>().swap(slots_);
        } else {
            // In the reverse of their order in the index, each found where it was put.
            while (indexed_ > 0) {
                --indexed_;
                slots_[Slot(met_[indexed_])] = kEmpty;
            }
            met_.clear();
        }
        indexed_ = 0;
    }

    // Whether `segment` is among the first `earlier` segments met.
    bool MetBefore(Index segment, std::size_t earlier) {
        const auto end = met_.begin() + static_cast<std::ptrdiff_t>(earlier);
        if (earlier <= kLookedUpInTurn) return std::find(met_.begin(), end, segment) != end;
        for (; indexed_ < earlier; ++indexed_) Insert(met_[indexed_]);
        return slots_[Slot(segment)] == segment;
    }

    void Add(Index segment) { met_.push_back(segment); }
    std::size_t Count() const { return met_.size(); }

private:
    static constexpr std::size_t kLookedUpInTurn = 16;
    // Memory kept from one survey segment to the next.
    static constexpr std::size_t kMostKept = std::size_t{1} << 14;
    // No segment has this number: there are fewer segments than points.
    static constexpr Index kEmpty = std::numeric_limits<Index>::max();

    // The slot that holds `segment`, or the empty slot where it would go.
    std::size_t Slot(Index segment) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot =
            static_cast<std::size_t>(segment * std::uint64_t{0x9E3779B97F4A7C15} >> 32) & mask;
        while (slots_[slot] != segment && slots_[slot] != kEmpty) slot = (slot + 1) & mask;
        return slot;
    }

    // Puts `segment` into the index after the first indexed_ segments met; the index stays at
    // most half full, and its segments are put in the order they were met.
    void Insert(Index segment) {
        if (2 * (indexed_ + 1) > slots_.size()) {
            slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), kEmpty);
            for (std::size_t k = 0; k < indexed_; ++k) slots_[Slot(met_[k])] = met_[k];
        }
        slots_[Slot(segment)] = segment;
    }

    std::vector<Index> met_;
    std::vector<Index> slots_;  // a power of two of them, or none
    std::size_t indexed_ = 0;   // the first segments of met_ that are in slots_
};

// The search of one piece of the survey segments.
class PieceScan {
public:
    PieceScan(const LineData& data, const ControlSegments& control, const CellGrid& grid,
              double maxSquared, MetSegments& met)
        : data_(data),
          control_(control),
          grid_(grid),
          maxSquared_(maxSquared),
          found_(crossings, data.names),
          tester_{data.points, found_, collinearOverlaps},
          met_(met) {}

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

    void Finish() { found_.DropRepeats(); }

    std::vector<Crossing> crossings;
    std::size_t collinearOverlaps = 0;

private:
    void TestSegment(std::size_t j, std::int32_t surveyLine) {
        const LinePoint& c = data_.points[j];
        const LinePoint& d = data_.points[j + 1];
        if (grid_.Misses(c, d) || !IsSegment(c, d, maxSquared_)) return;
        met_.Clear();
        grid_.ForEachCell(c, d, [&](std::size_t cell) {
            // A cell lists a segment once: only those of the cells before are looked up.
            const std::size_t earlier = met_.Count();
            for (const Index* k = grid_.CellBegin(cell); k != grid_.CellEnd(cell); ++k) {
                if (earlier > 0 && met_.MetBefore(*k, earlier)) continue;
                met_.Add(*k);
                tester_.Test(control_.starts[*k], j, control_.lines[*k], surveyLine);
            }
        });
    }

    const LineData& data_;
    const ControlSegments& control_;
    const CellGrid& grid_;
    double maxSquared_;
    FoundCrossings found_;
    PairTester tester_;
    MetSegments& met_;  // of the segment being tested, kept by the thread for its capacity
};

// Tests the survey lines' segments against the control segments listed in the cells they touch,
// in pieces on every core. A failure is that of the first piece, in the order of the lines, that
// failed, as a search in one piece meets it; a stop raised by `progress` ends every piece.
class SurveyScan {
public:
    SurveyScan(const LineData& data, const ControlSegments& control, const CellGrid& grid,
               double maxSquared, const SearchProgress& progress)
        : progress_(progress),
          data_(data),
          control_(control),
          grid_(grid),
          maxSquared_(maxSquared),
          segments_(data) {}

    void TestSurveyLines(CrossingSearch& search) {
        constexpr std::size_t kRunSegments = 32;
        // Pieces of at least this many segments, several for each thread, so that threads that
        // meet few crossings take over the pieces of the others.
        constexpr std::size_t kSmallestPiece = std::size_t{1} << 14;
        const std::size_t total = segments_.Count();
        const std::size_t pieceCount =
            std::max<std::size_t>(1, std::min(total / kSmallestPiece, 16 * WorkerThreads()));
        std::vector<std::vector<Crossing>> found(pieceCount);
        std::vector<std::size_t> overlaps(pieceCount, 0);
        std::vector<std::exception_ptr> failures(pieceCount);
        std::atomic<std::size_t> firstFailed{pieceCount};
        std::atomic<bool> stopped{false};
        std::atomic<std::size_t> done{0};
        std::atomic<std::size_t> finished{0};  // pieces searched or passed over
        std::exception_ptr stop;
        // The progress is told on the calling thread only: at the start, then by the thread of
        // the team that is the caller.
        if (progress_) progress_(0, total);

#ifdef _OPENMP
#pragma omp parallel if (pieceCount > 1)
#endif
        {
            MetSegments met;
#ifdef _OPENMP
            const bool reports = omp_get_thread_num() == 0;
#pragma omp for schedule(dynamic, 1) nowait
#else
            const bool reports = true;
#endif
            for (std::size_t piece = 0; piece < pieceCount; ++piece) {
                const auto finish = [&] { ++finished; };
                if (stopped || piece > firstFailed) {
                    finish();
                    continue;
                }
                PieceScan scan(data_, control_, grid_, maxSquared_, met);
                try {
                    segments_.ForEachRun(
                        data_, total * piece / pieceCount, total * (piece + 1) / pieceCount,
                        kRunSegments, [&](std::size_t first, std::size_t last, std::int32_t line) {
                            if (stopped || piece > firstFailed) return;
                            if (reports && progress_) {
                                try {
                                    progress_(done, total);
                                } catch (...) {
                                    stop = std::current_exception();
                                    stopped = true;
                                    return;
                                }
                            }
                            scan.TestRun(first, last, line);
                            done += last - first;
                        });
                    scan.Finish();
                } catch (...) {
                    failures[piece] = std::current_exception();
                    std::size_t failed = firstFailed;
                    while (piece < failed && !firstFailed.compare_exchange_weak(failed, piece)) {
                    }
                }
                found[piece] = std::move(scan.crossings);
                overlaps[piece] = scan.collinearOverlaps;
                finish();
            }
            // The caller's thread, its own pieces done, tells the progress of the others until
            // they are done too, at least once.
            while (reports && progress_ && !stopped) {
                try {
                    progress_(done, total);
                } catch (...) {
                    stop = std::current_exception();
                    stopped = true;
                }
                if (finished == pieceCount) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (stop) std::rethrow_exception(stop);
        if (firstFailed < pieceCount) std::rethrow_exception(failures[firstFailed]);
        std::size_t count = 0;
        for (const std::vector<Crossing>& crossings : found) count += crossings.size();
        search.crossings.reserve(count);
        for (std::size_t piece = 0; piece < pieceCount; ++piece) {
            search.collinearOverlaps += overlaps[piece];
            search.crossings.insert(search.crossings.end(), found[piece].begin(),
                                    found[piece].end());
            std::vector<Crossing>().swap(found[piece]);
        }
        FoundCrossings(search.crossings, data_.names).DropRepeats();
#ifdef __GLIBC__
        // The pieces' lists were kept by the threads' own heaps, which hold on to what they
        // freed: give it back, so that ten million points cost no more than on one thread.
        malloc_trim(0);
#endif
    }

private:
    const SearchProgress& progress_;
    const LineData& data_;
    const ControlSegments& control_;
    const CellGrid& grid_;
    double maxSquared_;
    SurveySegments segments_;
};

// Whether every point keeps its validity with its new reading (a point whose place or time is
// a gap stays invalid whatever its reading), and no new reading passes what the search's
// arithmetic carries.
bool SameTracks(const LineData& data, const std::function<double(std::size_t)>& readingAt) {
    const auto same = [&](std::size_t p) {
        const LinePoint& point = data.points[p];
        const double reading = readingAt(p);
        if (!WithinSize(reading, kLargestValue)) return false;
        if (std::isfinite(point.reading) == std::isfinite(reading)) return true;
        return !(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.time));
    };
    // Fewer points are tested on the calling thread alone.
    constexpr std::ptrdiff_t kPointsOfAThread = std::ptrdiff_t{1} << 16;
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(data.points.size());
    bool all = true;
#ifdef _OPENMP
#pragma omp parallel for reduction(&& : all) schedule(static) if (count > 2 * kPointsOfAThread)
#endif
    for (std::ptrdiff_t p = 0; p < count; ++p) all = all && same(static_cast<std::size_t>(p));
    return all;
}

}  // namespace

std::optional<std::vector<Crossing>> CrossingsWithReadings(const LineData& data,
                                                           const std::vector<Crossing>& found,
                                                           const std::vector<double>& readings) {
    if (readings.size() != data.points.size())
        throw std::invalid_argument("CrossingsWithReadings: not one reading a point");
    return CrossingsWithReadings(data, found, [&readings](std::size_t p) { return readings[p]; });
}

std::optional<std::vector<Crossing>> CrossingsWithReadings(
    const LineData& data, const std::vector<Crossing>& found,
    const std::function<double(std::size_t point)>& readingAt) {
    if (!SameTracks(data, readingAt)) return std::nullopt;
    std::vector<Crossing> crossings(found);
    const auto sideReading = [&](const CrossingSide& side) {
        if (side.fraction == 0) return readingAt(side.point);
        return ReadingBetween(readingAt(side.point), readingAt(side.point + 1), side.fraction);
    };
    for (Crossing& crossing : crossings) {
        crossing.control.reading = sideReading(crossing.control);
        crossing.survey.reading = sideReading(crossing.survey);
        if (!std::isfinite(crossing.control.reading) || !std::isfinite(crossing.survey.reading))
            return std::nullopt;
    }
    return crossings;
}

CrossingSearch FindCrossings(const LineData& data, const CrossingOptions& options,
                             const SearchProgress& progress) {
    CheckLineData(data);
    CrossingSearch search;
    const double maxSquared = options.maxSegmentLength * options.maxSegmentLength;
    const ControlSegments control = CollectControlSegments(data, maxSquared);
    if (control.starts.empty()) return search;
    const CellGrid grid(data.points, control.starts);
    SurveyScan(data, control, grid, maxSquared, progress).TestSurveyLines(search);
    return search;
}

}  // namespace kraneol
