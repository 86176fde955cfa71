#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

// A synthetic magnetic survey in the crossing lines text format, for the benchmarks and the
// examples. It depends on nothing of Kraneol.
namespace kraneol::bench {

// The map sheets the crossings grid offers in its pick list.
inline constexpr std::array<const char*, 3> kMapSheets = {"100-03-1", "100-03-2", "100-03-3"};

struct SurveyOptions {
    std::size_t crossings = 10000;
    std::uint64_t seed = 1;
    // Peak-to-peak range of the daily variation over the 24 hours, nT. Differences between two
    // hours stay within it, so it must stay well below `tolerance` for the clean crossings to
    // stay within the tolerance (about tolerance − 8 nT at most with the default noise).
    double amplitude = 30.0;
    // Share (0..1) of the crossings that get a blunder on one of their two readings.
    double blunderRate = 0.03;
    // The tolerance the blunders are made to exceed, nT: Kraneol's 3 × region variation with its
    // default region variation 18.
    double tolerance = 54.0;
    // Standard deviation of the noise on each reading, nT.
    double noise = 1.0;
};

// The daily variation at `hour` (0..24, periodic), nT: a smooth curve with a dip about local
// noon (a cosine with a second harmonic), mean 0 over the whole hours, range `amplitude` over
// the 24 whole hours.
double DailyVariation(double hour, double amplitude);

// Writes `options.crossings` lines of seven fields separated by single blanks, each ending with
// LF: map sheet, control line, survey line, hour and reading on the control line, hour and reading
// on the crossing line. Readings carry one or two decimals after a "." whatever the locale; hours
// are 0..23. The same options give the same bytes.
//
// The survey is flown in blocks: each block has its map sheet, its survey lines and a few control
// lines that cross all of them, so the lines come in runs of one control line. A control line is
// flown in one go over one to three hours, each survey line at an hour of its own. Both readings
// of a crossing see the same field at the crossing plus the daily variation of their hour plus
// noise. A blunder of tolerance + 6 to tolerance + 146 nT (60..200 nT at the default tolerance)
// on one of the two readings, in the direction that widens the difference, puts its crossing
// beyond the tolerance; as long as `amplitude` stays well below the tolerance no other crossing
// is beyond it.
void GenerateSurvey(std::ostream& out, const SurveyOptions& options);

}  // namespace kraneol::bench
