// kraneol_workspace_bench: the survey workspace of a line data file, offscreen: the time from
// "Карта съёмки" after a levelling to the workspace drawn, a line and a crossing chosen (map and
// profile drawn), the lines table sorted, and a levelling run again after a crossing left out
// against the levelling alone.

#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "instant_dialogs.h"
#include "levelled_window.h"
#include "line_profile_view.h"
#include "main_window.h"
#include "peak_memory.h"
#include "stage_time.h"
#include "survey_lines_model.h"
#include "survey_map_view.h"
#include "survey_map_window.h"

namespace kraneol::bench {
namespace {

// Passed to PrintStage as the pad width of the step names; the table's heading below spells the
// same 50 out in its format, so the two must change together.
constexpr int kNameWidth = 50;

constexpr const char* kUsage =
    "Usage: kraneol_workspace_bench LINES.xyz [--steps N] [--show SECONDS]\n"
    "In the main window, offscreen: finds the crossings of LINES.xyz and levels them (network,\n"
    "constant), then times \"Карта съёмки\" opened and drawn, N lines and N crossings chosen\n"
    "(map and profile drawn each time; default 20), the lines table sorted by each column, and\n"
    "the levelling run again after a crossing left out, against the levelling alone. With\n"
    "--show, the workspace then stays up for SECONDS on the display (a crossing chosen), to be\n"
    "looked at.\n";

// Paints both views before returning: repaint() draws at once, where update() would only queue a
// paint for the event loop, so a stopwatch read after this call includes the drawing.
void Draw(SurveyMapWindow& workspace) {
    workspace.mapView->repaint();
    workspace.profileView->repaint();
}

// The steps build on each other: the crossings and the levelling must exist before the workspace
// opens, and the levelling time taken first is the yardstick for the last step.
int Run(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::filesystem::path lines = PathFromText(argv[1]);
    int steps = 20;
    int show = 0;
    // Options are read as name and value pairs: an unknown pair is skipped and a last name without
    // a value is ignored. A value that is not a number reads as 0, which gives 1 step or no show.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--steps") steps = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--show") show = std::max(0, std::atoi(argv[i + 1]));
    }
    // Must come before QApplication, which picks its platform when built. The last argument 0
    // keeps a platform already set in the environment.
    if (show == 0) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // The process id keeps runs going on at the same time in separate directories.
    const std::filesystem::path database = std::filesystem::temp_directory_path() /
                                           ("kraneol-workspace-bench-" + std::to_string(getpid()));
    EnsureDatabaseDirectory(database);
    InstantDialogs dialogs(lines, {}, NetworkConstantLevelling());
    {
        // The block ends the window's life before the database directory is removed, and before
        // the dialogs and the application it uses go.
        MainWindow window(database, dialogs);
        const auto [crossTime, levelTime] = CrossAndLevel(window, dialogs);
        const auto& survey = *window.CurrentSession().Survey();
        std::printf("%zu points, %zu runs, %zu crossings; cross %.2f s (cpu %.2f)\n",
                    survey.data.points.size(), survey.data.lines.size(), survey.crossings.size(),
                    crossTime.wall, crossTime.processor);
        std::printf("%-50s %9s %9s   %s\n", "step", "wall s", "cpu s", "target");
        // The target here is the step's own time, so this row is a baseline and not a test.
        PrintStage(kNameWidth, "levelling alone (window closed)", levelTime, levelTime.wall);

        SurveyMapWindow& workspace = window.MapWindow();
        workspace.resize(1600, 1000);
        Stopwatch open;
        window.ShowSurveyMap();
        // Showing a window leaves events queued; handling them here counts them in the opening
        // time.
        QApplication::processEvents();
        Draw(workspace);
        PrintStage(kNameWidth, "open \"Карта съёмки\" after it and draw it", Seconds(open), 1.0);
        dialogs.RaiseError();
        const std::size_t lineCount = workspace.Lines()->LineCount();
        std::printf("  %zu lines; map %d x %d, profile %d x %d\n", lineCount,
                    workspace.mapView->width(), workspace.mapView->height(),
                    workspace.profileView->width(), workspace.profileView->height());

        std::vector<StageTime> chosenLines;
        for (int i = 0; i < steps; ++i) {
            // The stride scatters the choices over the survey instead of walking neighbouring
            // lines: with 100 lines the steps take 0, 19, 38, 57.
            const auto line = static_cast<std::size_t>(i) * 7919 % lineCount;
            Stopwatch step;
            // The second argument alternates, false on even steps and true on odd ones, so the
            // figures cover both ways of choosing from two steps up.
            workspace.ChooseLine(line, i % 2 == 1);
            Draw(workspace);
            chosenLines.push_back(Seconds(step));
        }
        // Wall and processor medians are found separately and may come from different steps; for
        // 20 steps each is the 11th smallest value.
        PrintStage(kNameWidth, "line chosen, map and profile drawn (median)", Median(chosenLines),
                   0.1);
        PrintStage(kNameWidth, "line chosen, map and profile drawn (longest)", Longest(chosenLines),
                   0.1);

        QTableView& crossings = *workspace.crossingsTable;
        const int crossingRows = crossings.model()->rowCount();
        std::vector<StageTime> chosenCrossings;
        for (int i = 0; i < steps; ++i) {
            // The product is formed in long long because it would pass the int range from step
            // 20506 on; the remainder is below the row count and fits again. With 1000 rows the
            // steps take 0, 729, 458.
            const int row = static_cast<int>(static_cast<long long>(i) * 104729 % crossingRows);
            Stopwatch step;
            crossings.setCurrentIndex(crossings.model()->index(row, 0));
            Draw(workspace);
            chosenCrossings.push_back(Seconds(step));
        }
        PrintStage(kNameWidth, "crossing chosen, map and profiles drawn (median)",
                   Median(chosenCrossings), 0.1);
        PrintStage(kNameWidth, "crossing chosen, map and profiles drawn (longest)",
                   Longest(chosenCrossings), 0.1);
        {
            // A second pass with its own stopwatch for each part. Its stride differs from the one
            // above, so it visits other rows, and the three medians need not add up to the median
            // of the whole step.
            std::vector<StageTime> choose, map, profile;
            for (int i = 0; i < steps; ++i) {
                const int row = static_cast<int>(static_cast<long long>(i) * 7727 % crossingRows);
                Stopwatch a;
                crossings.setCurrentIndex(crossings.model()->index(row, 0));
                choose.push_back(Seconds(a));
                Stopwatch b;
                workspace.mapView->repaint();
                map.push_back(Seconds(b));
                Stopwatch c;
                workspace.profileView->repaint();
                profile.push_back(Seconds(c));
            }
            PrintStage(kNameWidth, "  of which choosing (median)", Median(choose), 0.1);
            PrintStage(kNameWidth, "  of which the map drawn (median)", Median(map), 0.1);
            PrintStage(kNameWidth, "  of which the profiles drawn (median)", Median(profile), 0.1);
        }

        // Holds two samples for each column, one per sort order.
        std::vector<StageTime> sorts;
        for (int column = 0; column < SurveyLinesModel::ColumnCount; ++column)
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                Stopwatch step;
                workspace.linesTable->sortByColumn(column, order);
                workspace.linesTable->repaint();
                sorts.push_back(Seconds(step));
            }
        PrintStage(kNameWidth, "lines table sorted and drawn (median)", Median(sorts), 0.1);
        PrintStage(kNameWidth, "lines table sorted and drawn (longest)", Longest(sorts), 0.1);

        // Chosen before the stopwatch starts, so the time below covers only leaving the crossing
        // out, levelling and drawing.
        crossings.setCurrentIndex(crossings.model()->index(crossingRows / 2, 0));
        Stopwatch again;
        // click() emits its signal before returning, so directly connected handlers have finished
        // when Draw paints.
        workspace.leaveOutButton->click();
        Draw(workspace);
        dialogs.RaiseError();
        const StageTime againTime = Seconds(again);
        // If the levelling alone took 1.5 s, the target is 3 s, and 2.4 s here prints a ratio of
        // 1.60.
        PrintStage(kNameWidth, "crossing left out, levelled again and drawn", againTime,
                   2 * levelTime.wall);
        std::printf("  ratio to the levelling alone: %.2f (target < 2); left out: %zu\n",
                    againTime.wall / levelTime.wall,
                    window.CurrentSession().LastLevelling()->leftOut.size());
        // No new peak is started in this program, so the figure covers the whole process,
        // crossings and first levelling included, in units of a million bytes.
        std::printf("peak memory of the process: %.0f MB\n",
                    static_cast<double>(PeakMemoryBytes()) / 1e6);
        // Runs inside the window's block, since the workspace must still exist while the event
        // loop keeps it on the display; the timer ends that loop.
        if (show > 0) {
            workspace.raise();
            QTimer::singleShot(show * 1000, &application, &QApplication::quit);
            QApplication::exec();
        }
        window.CloseTables();
    }
    // With an error code given, a directory that cannot be removed raises nothing and the run
    // still returns 0.
    std::error_code ec;
    std::filesystem::remove_all(database, ec);
    return 0;
}

}  // namespace
}  // namespace kraneol::bench

// Exit status: 0 after a full run or --help, 2 without arguments, 1 on an exception. A missed
// target is only visible in the table and does not change the status.
int main(int argc, char** argv) {
    try {
        return kraneol::bench::Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kraneol_workspace_bench: %s\n", error.what());
        return 1;
    }
}
