/*
 * Picks round steps and limits for chart axes and lists their ticks. NiceAxis takes its step from
 * NiceStep and its label decimals from DecimalsOf; Ticks then walks the finished axis.
 */
#include "plot_axis.h"

#include <algorithm>
#include <cmath>

namespace kraneol {

double NiceStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // `normal` lies in [1, 10): a raw 0.23 gives magnitude 0.1 and 2.3, nearest to 2.5, so the
    // step is 0.25, for which DecimalsOf returns 2.
    const double normal = raw / magnitude;
    // The factor nearest to `normal` on a logarithmic scale.
    double best = 1;
    for (const double factor : {2.0, 2.5, 5.0, 10.0}) {
        if (std::fabs(std::log(normal / factor)) < std::fabs(std::log(normal / best)))
            best = factor;
    }
    return best * magnitude;
}

int DecimalsOf(double step) {
    for (int d = 0; d < 4; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, scaled)) return d;
    }
    return 4;
}

PlotAxis NiceAxis(double lo, double hi, int ticks, double minimumStep) {
    if (!(hi > lo)) {
        lo -= 1;
        hi += 1;
    }
    PlotAxis axis;
    axis.step = std::max(NiceStep((hi - lo) / ticks), minimumStep);
    axis.lo = std::floor(lo / axis.step) * axis.step;
    axis.hi = std::ceil(hi / axis.step) * axis.step;
    // Rounding can leave both limits on one multiple; one step more keeps the axis from being
    // empty.
    if (axis.hi <= axis.lo) axis.hi = axis.lo + axis.step;
    axis.decimals = DecimalsOf(axis.step);
    return axis;
}

std::vector<double> Ticks(const PlotAxis& axis) {
    std::vector<double> ticks;
    const long count = std::lround((axis.hi - axis.lo) / axis.step);
    for (long i = 0; i <= count; ++i) ticks.push_back(axis.lo + static_cast<double>(i) * axis.step);
    return ticks;
}

}  // namespace kraneol
