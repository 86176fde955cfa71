#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "crossover/line_data.h"

namespace kraneol {

// A uniform grid of square cells over the extent of a set of segments (each given by the index
// of its first point; it ends at the next point); each cell lists the segments that may pass
// through it. Its memory is bounded by the count of segments, whatever their shape: a layout in
// which the segments would be listed in too many cells (long segments laid over each other) is
// given larger cells, down to a single cell when nothing else fits.
class CellGrid {
public:
    using Index = std::uint32_t;

    // At most this many cell entries per segment, on average, and this many cells in all.
    static constexpr std::size_t kEntriesPerSegment = 16;
    static constexpr double kMostCells = 1 << 24;

    // The segments' end points must be finite and no larger in size than kLargestCoordinate
    // (line_data.h). Raises kraneol::Error when a double cannot measure their extent.
    CellGrid(const std::vector<LinePoint>& points, const std::vector<Index>& segments);

    // Whether any cell that a segment between two of `points` may touch (as ForEachCell finds
    // them) lists a segment. Points that are not valid are passed over: they end no segment.
    // False for no valid point.
    bool AnyListed(const LinePoint* first, const LinePoint* last) const;

    // Whether the segment a -> b lies wholly outside the extent of the grid.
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

    // The segments (indices into the list the grid was built from) listed in a cell.
    const Index* CellBegin(std::size_t cell) const { return entries_.data() + cellStart_[cell]; }
    const Index* CellEnd(std::size_t cell) const { return entries_.data() + cellStart_[cell + 1]; }

    std::size_t Cells() const { return columns_ * rows_; }
    // The count of entries in all cells together.
    std::size_t Entries() const { return entries_.size(); }

private:
    void MeasureExtent(const std::vector<LinePoint>& points, const std::vector<Index>& segments);
    void LayOutCells(double width, double height, double cell);
    // The cell entries of the layout, counted up to `budget` (and a little past it); a count
    // past the budget means the cells are too small.
    std::size_t CountEntries(const std::vector<LinePoint>& points,
                             const std::vector<Index>& segments, std::size_t budget) const;
    void FillCells(const std::vector<LinePoint>& points, const std::vector<Index>& segments);
    void CountListedCells();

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

    std::size_t Corner(std::size_t row, std::size_t column) const {
        return byColumns_ ? column * (rows_ + 1) + row : row * (columns_ + 1) + column;
    }

    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    // A point within this much of a cell border (in cells) counts in the cells on both sides.
    static constexpr double kHair = 1e-9;
    double inverseCell_ = 1;
    std::size_t columns_ = 1, rows_ = 1;
    double lastColumn_ = 0, lastRow_ = 0;
    // Where each cell's entries begin in entries_: counted in 64 bits, as a cell may list any
    // number of segments.
    std::vector<std::size_t> cellStart_;
    std::vector<Index> entries_;
    // listedBelow_[Corner(row + 1, column + 1)]: the count of cells that list a segment in rows 0
    // to row and columns 0 to column (at most kMostCells).
    std::vector<Index> listedBelow_;
    bool byColumns_ = false;
};

}  // namespace kraneol
