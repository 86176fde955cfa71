// kraneol_grid_bench: times the gridding of a line data file stage by stage (reading, the line
// spacing, the block median, the surface in tension, the empty cells, the grid file) with the
// peak memory (grid_side_by_side.sh).

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "exchange/line_data_reader.h"
#include "grid/blanking.h"
#include "grid/block_median.h"
#include "grid/grid_file.h"
#include "grid/length_unit.h"
#include "grid/line_spacing.h"
#include "grid/minimum_curvature.h"
#include "grid/survey_grid.h"
#include "peak_memory.h"
#include "stage_time.h"

namespace kraneol::bench {
namespace {

constexpr const char* kUsage =
    "Usage: kraneol_grid_bench LINES.xyz [--cell M] [--out FILE]\n"
    "Grids the field as read of LINES.xyz as kraneol-batch grid does (a cell of a quarter of the\n"
    "line spacing unless --cell, tension 0.25, empty beyond one and a half line spacings),\n"
    "printing the time of each stage and the peak memory; --out writes the grid file.\n";

// The column widths match those of the heading that Run prints.
void PrintStage(const char* name, StageTime time) {
    std::printf("%-44s %10.3f %10.3f\n", name, time.wall, time.processor);
}

// Takes the data through the stages in order, each one using the results of those before. One
// stopwatch is started afresh for each stage after the previous row is printed, so the printing
// counts in the whole run only. Returns 2 when no file is named, 0 when done; errors leave as
// exceptions.
int Run(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    std::optional<double> cell;
    std::string out;
    // Options come as pairs of name and value after the file name. A --cell value that does not
    // begin with a number makes stod throw.
    for (int k = 2; k + 1 < argc; k += 2) {
        const std::string option = argv[k];
        if (option == "--cell")
            cell = std::stod(argv[k + 1]);
        else if (option == "--out")
            out = argv[k + 1];
    }
    // Must come before the reading, so that the peak printed at the end covers all stages.
    ResetPeakMemory();
    std::printf("%-44s %10s %10s\n", "stage", "wall s", "cpu s");
    const Stopwatch whole;
    Stopwatch stage;
    const LineData data = ReadLineData(argv[1]);
    PrintStage("read the line data", Seconds(stage));
    stage = Stopwatch();
    const LineLayout layout = LineLayoutOf(data);
    PrintStage("line spacing", Seconds(stage));
    stage = Stopwatch();
    std::vector<double> values;
    values.reserve(data.points.size());
    for (const LinePoint& point : data.points) values.push_back(point.reading);
    Grid grid;
    grid.geometry = GeometryCovering(data.points, values,
                                     cell ? *cell : RoundedCell(kCellOfSpacing * layout.spacing),
                                     LengthUnit(data));
    const std::vector<GridReading> medians = BlockMedian(data.points, values, grid.geometry);
    PrintStage("block median", Seconds(stage));
    stage = Stopwatch();
    MinimumCurvatureResult surface = MinimumCurvature(medians, grid.geometry);
    // Only the values are moved out; the sweep count and the converged flag are still read for the
    // summary.
    grid.values = std::move(surface.values);
    PrintStage("surface in tension", Seconds(stage));
    stage = Stopwatch();
    BlankBeyond(grid, medians, kBlankOfSpacing * layout.spacing);
    PrintStage("empty cells", Seconds(stage));
    if (!out.empty()) {
        stage = Stopwatch();
        WriteGridFile(grid, out, GridFileFormatOf(out, std::nullopt));
        PrintStage("grid file", Seconds(stage));
    }
    PrintStage("whole run", Seconds(whole));
    std::printf(
        "%zu points, %zu x %zu nodes of %g m, %zu cells with readings, %zu sweeps at the "
        "finest (%s), peak %.0f MB\n",
        data.points.size(), grid.geometry.columns, grid.geometry.rows, grid.geometry.cell,
        medians.size(), surface.sweeps, surface.converged ? "converged" : "not converged",
        static_cast<double>(PeakMemoryBytes()) / 1e6);
    return 0;
}

}  // namespace
}  // namespace kraneol::bench

// Exit status 1 stands for a failed run, 2 for missing arguments.
int main(int argc, char** argv) {
    try {
        return kraneol::bench::Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "kraneol_grid_bench: " << error.what() << '\n';
        return 1;
    }
}
