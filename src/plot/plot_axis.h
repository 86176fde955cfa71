#pragma once

#include <vector>

namespace kraneol {

// An axis of a chart running from lo to hi with a tick every `step`; `decimals` is what its tick
// labels need to show the step.
struct PlotAxis {
    double lo = 0;
    double hi = 1;
    double step = 1;
    int decimals = 0;
};

// The step nearest to `raw` on a logarithmic scale among 1, 2, 2.5 and 5 times a power of ten
// (10 counts as the next power's 1); 1 for a raw step that is not a positive finite number.
double NiceStep(double raw);

// The decimals that a label of a multiple of `step` needs: the fewest, up to 4, that show the
// step exactly (to 1e-9 of it).
int DecimalsOf(double step);

// An axis over [lo, hi] with about `ticks` steps: the step is NiceStep((hi - lo) / ticks) and at
// least `minimumStep`, and lo and hi are widened to multiples of it. An empty range (hi not
// above lo) is first widened by 1 each way.
PlotAxis NiceAxis(double lo, double hi, int ticks, double minimumStep = 0);

// The ticks of `axis` from lo to hi, each computed from its index so that no rounding piles up.
std::vector<double> Ticks(const PlotAxis& axis);

}  // namespace kraneol
