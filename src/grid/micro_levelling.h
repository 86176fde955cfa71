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
// Fourier domain, where a direction is a line through the origin, by a band-pass across the
// lines (wavelengths from about one and a half to about three and a half line spacings, which
// hold the corrugation of lines offset from their neighbours, and nothing beyond four, where
// geology lies) times a low-pass along them (beyond the cutoff), is the correction; it is read at
// every reading, smoothed along its line over the cutoff (so that an anomaly crossed by one line
// stays), clipped to the limit and subtracted. The grid is mirrored at its edges before the
// transform, so that its edges make no streak of their own. Raises kraneol::Error in a build
// without FFTW, or when an option is not a value above 0.
std::vector<double> MicroLevel(const LineData& data, std::span<const double> values,
                               const Grid& grid, const LineLayout& layout,
                               const MicroLevellingOptions& options = {});

// The power of a grid by the wavelength of its Fourier components across the lines: all of it,
// and the part at wavelengths across the lines longer than some length (the mean included).
struct AcrossLinePower {
    double total = 0;
    double beyond = 0;
    double Share() const { return total > 0 ? beyond / total : 0; }
};

// The power of `grid` (its empty nodes as 0), mirrored at its edges as MicroLevel's filter
// mirrors it, at wavelengths across lines of `heading` (radians from the x axis) longer than
// `wavelength` metres, and in all. Micro-levelling takes nothing longer across the lines than
// four line spacings, which is how the difference of its grid and the grid it was given is
// measured. Raises kraneol::Error in a build without FFTW, or when `wavelength` is not above 0.
AcrossLinePower PowerAcrossLines(const Grid& grid, double heading, double wavelength);

}  // namespace kraneol
