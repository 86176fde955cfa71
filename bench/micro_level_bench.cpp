// kraneol_micro_bench: micro-levelling against a known answer. Of two line data files of one
// survey, one without errors and one with offsets on its survey lines, it grids the clean field,
// the offset field and the offset field micro-levelled on the same nodes, and prints the RMS of
// each grid less the clean one, and the power of what micro-levelling took out (its grid less the
// offset grid) at wavelengths across the lines beyond four line spacings, beside that of the
// errors themselves (the offset grid less the clean one): what no filter that keeps the long
// wavelengths may take.

#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "exchange/line_data_reader.h"
#include "grid/micro_levelling.h"
#include "grid/survey_grid.h"
#include "stage_time.h"

namespace kraneol::bench {
namespace {

constexpr const char* kUsage =
    "Usage: kraneol_micro_bench CLEAN.xyz OFFSET.xyz [--cutoff M] [--limit NT] [--margin M]\n"
    "Grids the field of CLEAN.xyz, of OFFSET.xyz (the same survey with errors) and of OFFSET.xyz\n"
    "micro-levelled, on the nodes of the offset survey's default grid (no node empty), and prints\n"
    "their RMS error against the clean grid and the power of what micro-levelling took out at\n"
    "wavelengths across the lines longer than four line spacings; --margin measures only the\n"
    "nodes that far in from the grid's edges.\n";

std::vector<double> Readings(const LineData& data) {
    std::vector<double> values;
    values.reserve(data.points.size());
    for (const LinePoint& point : data.points) values.push_back(point.reading);
    return values;
}

// `grid` less `margin` metres at each edge.
Grid Inner(const Grid& grid, double margin) {
    const GridGeometry& g = grid.geometry;
    const auto trim = static_cast<std::size_t>(margin / g.cell);
    if (2 * trim + 2 > g.columns || 2 * trim + 2 > g.rows) return grid;
    Grid inner;
    inner.geometry = {g.X(trim), g.Y(trim), g.cell, g.columns - 2 * trim, g.rows - 2 * trim};
    for (std::size_t r = trim; r < g.rows - trim; ++r)
        for (std::size_t c = trim; c < g.columns - trim; ++c) inner.values.push_back(grid.At(c, r));
    return inner;
}

double Rms(const Grid& grid) {
    double squares = 0;
    std::size_t count = 0;
    for (const double value : grid.values) {
        if (!std::isfinite(value)) continue;
        squares += value * value;
        ++count;
    }
    return count > 0 ? std::sqrt(squares / static_cast<double>(count)) : 0;
}

// The RMS of `grid`, its share of power beyond `wavelength` across the lines and the RMS of that
// part.
void PrintPower(const char* name, const Grid& grid, const LineLayout& layout, double wavelength) {
    const AcrossLinePower power = PowerAcrossLines(grid, layout.heading, wavelength);
    const double rms = Rms(grid);
    std::printf("%-52s %8.4f nT, beyond: %6.2f%% of the power, %8.4f nT\n", name, rms,
                100 * power.Share(), std::sqrt(power.Share()) * rms);
}

int Run(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << kUsage;
        return 2;
    }
    MicroLevellingOptions options;
    double margin = 0;
    for (int k = 3; k + 1 < argc; k += 2) {
        const std::string option = argv[k];
        if (option == "--margin")
            margin = std::stod(argv[k + 1]);
        else if (option == "--cutoff")
            options.cutoff = std::stod(argv[k + 1]);
        else if (option == "--limit")
            options.limit = std::stod(argv[k + 1]);
    }
    const LineData clean = ReadLineData(argv[1]);
    const LineData offset = ReadLineData(argv[2]);
    if (clean.points.size() != offset.points.size())
        throw Error("the two files hold different counts of points");

    GridRequest request;
    request.blank = std::numeric_limits<double>::infinity();
    const Stopwatch gridding;
    const SurveyGrid offsetGrid = GridSurvey(offset, Readings(offset), request);
    const LineLayout layout = *offsetGrid.layout;
    request.geometry = offsetGrid.grid.geometry;
    const SurveyGrid cleanGrid = GridSurvey(clean, Readings(clean), request);
    const Stopwatch micro;
    const std::vector<double> levelled =
        MicroLevel(offset, Readings(offset), offsetGrid.grid, layout, options);
    const StageTime microTime = Seconds(micro);
    const SurveyGrid microGrid = GridSurvey(offset, levelled, request);

    const GridGeometry& g = offsetGrid.grid.geometry;
    std::printf("%zu points; grid %zu x %zu, cell %g; lines %.1f apart, heading %.1f° from x\n",
                offset.points.size(), g.columns, g.rows, g.cell, layout.spacing,
                layout.heading * 180 / 3.141592653589793);
    const double wavelength = 4 * layout.spacing;
    const Grid errorsBefore = Inner(GridDifference(offsetGrid.grid, cleanGrid.grid), margin);
    const Grid errorsAfter = Inner(GridDifference(microGrid.grid, cleanGrid.grid), margin);
    const Grid takenOut = Inner(GridDifference(microGrid.grid, offsetGrid.grid), margin);
    if (margin > 0)
        std::printf("measured %zu x %zu nodes, %g in from the edges\n",
                    errorsBefore.geometry.columns, errorsBefore.geometry.rows, margin);
    PrintPower("offset grid less the clean grid (the errors)", errorsBefore, layout, wavelength);
    PrintPower("micro-levelled grid less the clean grid", errorsAfter, layout, wavelength);
    PrintPower("micro-levelled less offset grid (taken out)", takenOut, layout, wavelength);
    const AcrossLinePower errorPower = PowerAcrossLines(errorsBefore, layout.heading, wavelength);
    const double before = Rms(errorsBefore);
    const double after = Rms(errorsAfter);
    std::printf("RMS error %.3f -> %.3f nT: %.1f%% less (half asked)\n", before, after,
                100 * (1 - after / before));
    std::printf(
        "within the constraint at best: the errors' part beyond four spacings stays, %.3f nT "
        "(%.1f%% less)\n",
        std::sqrt(errorPower.Share()) * before, 100 * (1 - std::sqrt(errorPower.Share())));
    std::printf("micro-levelling %.2f s, all %.2f s\n", microTime.wall, Seconds(gridding).wall);
    return 0;
}

}  // namespace
}  // namespace kraneol::bench

int main(int argc, char** argv) {
    try {
        return kraneol::bench::Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kraneol_micro_bench: %s\n", error.what());
        return 1;
    }
}
