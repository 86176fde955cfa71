#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include "crossover/line_data.h"

namespace kraneol::test {

// Survey lines `spacing` apart across `heading` (radians), each `length` long with a reading
// every `step`, run each the other way from the one before, with readings of `field`; line k is
// numbered k + 1 and starts at `origin` + k spacings across.
inline LineData ParallelLines(int lines, double spacing, double length, double step, double heading,
                              const std::function<double(double, double)>& field,
                              double originX = 0, double originY = 0) {
    LineData data;
    const double alongX = std::cos(heading);
    const double alongY = std::sin(heading);
    const double acrossX = -alongY;
    const double acrossY = alongX;
    const auto count = static_cast<int>(std::floor(length / step)) + 1;
    for (int k = 0; k < lines; ++k) {
        const std::size_t begin = data.points.size();
        for (int i = 0; i < count; ++i) {
            const double along = step * (k % 2 == 0 ? i : count - 1 - i);
            const double x = originX + along * alongX + k * spacing * acrossX;
            const double y = originY + along * alongY + k * spacing * acrossY;
            data.points.push_back({x, y, 36000.0 + i, field(x, y)});
        }
        data.lines.push_back({k + 1, false, begin, data.points.size()});
    }
    return data;
}

inline std::vector<double> ReadingsOf(const LineData& data) {
    std::vector<double> values;
    for (const LinePoint& point : data.points) values.push_back(point.reading);
    return values;
}

}  // namespace kraneol::test
