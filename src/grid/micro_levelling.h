#pragma once

#include <optional>
#include <span>
#include <vector>

#include "crossover/line_data.h"
#include "grid.h"
#include "line_spacing.h"

namespace kraneol {

// The default cutoff along the lines, in line spacings.
inline constexpr double kCutoffOfSpacing = 10;

struct MicroLevellingOptions {
    // The wavelength along the lines beyond which a streak is a streak, metres; none:
    // kCutoffOfSpacing line spacings.
    std::optional<double> cutoff;
    // The largest correction of a reading, nT.
    double limit = 5;
};

// Whether this build micro-levels: false where it was built without FFTW.
bool MicroLevellingAvailable();

// The streaks left along the lines taken out of `values` (one per point of `data`, NaN for
// none), as Minty (1991) decorrugates: `grid` (their grid, no node empty) filtered in the
// Fourier domain, where a direction is a line through the origin, by a high-pass across the
// lines (wavelengths shorter than four line spacings, which holds the corrugation of lines
// offset from their neighbours) times a low-pass along them (beyond the cutoff), is the
// correction; it is read at every reading, smoothed along its line over the cutoff (so that an
// anomaly crossed by one line stays), clipped to the limit and subtracted. The grid is mirrored
// at its edges before the transform, so that its edges make no streak of their own. Raises
// kraneol::Error in a build without FFTW, or when an option is not a value above 0.
std::vector<double> MicroLevel(const LineData& data, std::span<const double> values,
                               const Grid& grid, const LineLayout& layout,
                               const MicroLevellingOptions& options = {});

}  // namespace kraneol
