#include "cell_grid.h"

#include "dbf/dbf.h"

namespace kraneol {
namespace {

// Cells about as long as a segment, so that a cell holds one or two of them and most of the area
// lies in empty cells, whose points are passed over in runs (see AnyListed); but between one and
// four cells per segment, which keeps long segments apart. Never smaller than the inverse of the
// largest coordinate, so that a coordinate's distance from the grid, in cells, is finite.
double FirstCellSize(const std::vector<LinePoint>& points,
                     const std::vector<CellGrid::Index>& segments, double width, double height) {
    const double count = static_cast<double>(std::max<std::size_t>(segments.size(), 1));
    double lengths = 0;
    for (const CellGrid::Index s : segments)
        lengths += std::hypot(points[s + 1].x - points[s].x, points[s + 1].y - points[s].y);
    constexpr double kMostCellsPerSegment = 4;
    double cell =
        std::clamp(lengths / count, std::sqrt(width * height / (kMostCellsPerSegment * count)),
                   std::sqrt(width * height / count));
    if (!(cell > 0)) cell = std::max(width, height) / count;
    cell = std::max(cell, 1 / kLargestCoordinate);
    while ((width / cell + 1) * (height / cell + 1) > CellGrid::kMostCells) cell *= 2;
    return cell;
}

}  // namespace

CellGrid::CellGrid(const std::vector<LinePoint>& points, const std::vector<Index>& segments) {
    MeasureExtent(points, segments);
    const double width = maxX_ - minX_;
    const double height = maxY_ - minY_;
    double cell = FirstCellSize(points, segments, width, height);
    LayOutCells(width, height, cell);
    // Segments laid over each other along one long track would each be listed in thousands of
    // cells: larger cells until the entries fit their budget (one cell always does).
    const std::size_t budget = kEntriesPerSegment * std::max<std::size_t>(segments.size(), 64);
    while (columns_ * rows_ > 1 && CountEntries(points, segments, budget) > budget) {
        cell *= 2;
        LayOutCells(width, height, cell);
    }
    FillCells(points, segments);
    double alongX = 0;
    double alongY = 0;
    for (const Index s : segments) {
        alongX += std::fabs(points[s + 1].x - points[s].x);
        alongY += std::fabs(points[s + 1].y - points[s].y);
    }
    // Survey lines mostly run across the control lines, so the listed-below table is laid out
    // along their way: by columns when the control lines run mostly along x, which keeps the
    // look-ups of one survey line close together.
    byColumns_ = alongX > alongY;
    CountListedCells();
}

void CellGrid::MeasureExtent(const std::vector<LinePoint>& points,
                             const std::vector<Index>& segments) {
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
    if (!std::isfinite(maxX - minX_) || !std::isfinite(maxY - minY_))
        throw Error("The control lines span too far for the grid of the crossing search");
}

void CellGrid::LayOutCells(double width, double height, double cell) {
    inverseCell_ = 1 / cell;
    columns_ = static_cast<std::size_t>(width * inverseCell_) + 1;
    rows_ = static_cast<std::size_t>(height * inverseCell_) + 1;
    lastColumn_ = static_cast<double>(columns_ - 1);
    lastRow_ = static_cast<double>(rows_ - 1);
}

std::size_t CellGrid::CountEntries(const std::vector<LinePoint>& points,
                                   const std::vector<Index>& segments, std::size_t budget) const {
    std::size_t entries = 0;
    for (const Index s : segments) {
        ForEachCell(points[s], points[s + 1], [&entries](std::size_t) { ++entries; });
        if (entries > budget) break;
    }
    return entries;
}

void CellGrid::FillCells(const std::vector<LinePoint>& points, const std::vector<Index>& segments) {
    cellStart_.assign(columns_ * rows_ + 1, 0);
    for (const Index s : segments)
        ForEachCell(points[s], points[s + 1], [this](std::size_t c) { ++cellStart_[c + 1]; });
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    entries_.resize(cellStart_.back());
    std::vector<std::size_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t k = 0; k < segments.size(); ++k) {
        ForEachCell(points[segments[k]], points[segments[k] + 1],
                    [&](std::size_t c) { entries_[fill[c]++] = static_cast<Index>(k); });
    }
}

void CellGrid::CountListedCells() {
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

bool CellGrid::AnyListed(const LinePoint* first, const LinePoint* last) const {
    double lowX = std::numeric_limits<double>::infinity();
    double lowY = lowX;
    double highX = -lowX;
    double highY = -lowX;
    // A NaN never wins these comparisons; an infinite coordinate widens the box to the edge of
    // the grid, which only makes the answer yes more often.
    for (const LinePoint* p = first; p != last; ++p) {
        lowX = p->x < lowX ? p->x : lowX;
        highX = p->x > highX ? p->x : highX;
        lowY = p->y < lowY ? p->y : lowY;
        highY = p->y > highY ? p->y : highY;
    }
    // Twice the hair, so that a cell ForEachCell reaches through the rounding of its walk is
    // always inside.
    constexpr double kMargin = 2 * kHair;
    const double firstColumn = std::max(std::floor((lowX - minX_) * inverseCell_ - kMargin), 0.0);
    const double lastColumn =
        std::min(std::floor((highX - minX_) * inverseCell_ + kMargin), lastColumn_);
    const double firstRow = std::max(std::floor((lowY - minY_) * inverseCell_ - kMargin), 0.0);
    const double lastRow = std::min(std::floor((highY - minY_) * inverseCell_ + kMargin), lastRow_);
    if (!(firstColumn <= lastColumn) || !(firstRow <= lastRow)) return false;
    const auto c0 = static_cast<std::size_t>(firstColumn);
    const auto c1 = static_cast<std::size_t>(lastColumn) + 1;
    const auto r0 = static_cast<std::size_t>(firstRow);
    const auto r1 = static_cast<std::size_t>(lastRow) + 1;
    return listedBelow_[Corner(r1, c1)] - listedBelow_[Corner(r0, c1)] -
               listedBelow_[Corner(r1, c0)] + listedBelow_[Corner(r0, c0)] !=
           0;
}

}  // namespace kraneol
