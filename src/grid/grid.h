#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace kraneol {

// The nodes of a grid in the survey's plane coordinates (metres): node (column, row) lies at
// (west + column * cell, north - row * cell), row 0 along the north edge, so that the rows come
// in the order of an image and of a north-up grid file. Each node stands for the square cell of
// side `cell` around it.
struct GridGeometry {
    double west = 0;
    double north = 0;
    double cell = 1;
    std::size_t columns = 0;
    std::size_t rows = 0;

    std::size_t Count() const { return columns * rows; }
    double X(std::size_t column) const { return west + static_cast<double>(column) * cell; }
    double Y(std::size_t row) const { return north - static_cast<double>(row) * cell; }
    double East() const { return X(columns - 1); }
    double South() const { return Y(rows - 1); }
};

// A value at every node, row by row from the north (`values[row * columns + column]`); an empty
// node holds NaN.
struct Grid {
    GridGeometry geometry;
    std::vector<double> values;

    double At(std::size_t column, std::size_t row) const {
        return values[row * geometry.columns + column];
    }
};

inline constexpr double kEmptyNode = std::numeric_limits<double>::quiet_NaN();

inline bool IsEmptyNode(double value) { return std::isnan(value); }

// One value at a place: a reading, or the median of the readings of one cell.
struct GridReading {
    double x;
    double y;
    double value;
};

}  // namespace kraneol
