// kraneol_map_bench: the survey map of a line data file in the window, offscreen: the time from
// "Карта съёмки" to the drawn map, a zoom step and a pan step, the PNG file, the field under the
// tracks (its grid made, the layer opened from the kept grid, zoom and pan steps over it), and
// the peak memory of the process with the line data loaded.

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "field_channel_box.h"
#include "instant_dialogs.h"
#include "levelled_window.h"
#include "main_window.h"
#include "peak_memory.h"
#include "plot/survey_map.h"
#include "stage_time.h"
#include "survey_map_view.h"
#include "survey_map_window.h"

namespace kraneol::bench {
namespace {

// The header line in Run spells this width out as %-46s, so the two must change together.
constexpr int kNameWidth = 46;

// The defaults named here (20 steps, map-bench.png, 2000 x 1500) are set separately in Run and
// have to be kept in step by hand.
constexpr const char* kUsage =
    "Usage: kraneol_map_bench LINES.xyz [--steps N] [--png FILE]\n"
    "In the main window, offscreen: finds the crossings of LINES.xyz, levels them (network,\n"
    "constant), opens \"Карта съёмки\" and draws it, then times N zoom steps and N pan steps\n"
    "(each drawn; default 20) and the map written as a PNG of 2000 x 1500 pixels (to FILE, by\n"
    "default map-bench.png in the temporary folder); then chooses the levelled field under the\n"
    "tracks (its grid made), none, and the field again (the layer from the kept grid), times\n"
    "N zoom and N pan steps over it and the PNG with it (FILE with -field added to its name);\n"
    "and prints the peak memory.\n";

// Times `steps` zoom steps and `steps` pan steps of `view`, each drawn, then the whole survey
// drawn again a quarter as many times, printing the medians under `names` against `target`.
void ZoomPanAndFit(SurveyMapView& view, int steps, const std::array<const char*, 3>& names,
                   double target) {
    // Each pass times one move together with its drawing. repaint() draws before it returns,
    // whereas update() would only queue the drawing and leave it outside the stopwatch.
    const auto median = [&](int count, const std::function<void(int)>& move) {
        std::vector<StageTime> times;
        for (int i = 0; i < count; ++i) {
            Stopwatch step;
            move(i);
            view.repaint();
            times.push_back(Seconds(step));
        }
        return Median(times);
    };
    PrintStage(kNameWidth, names[0],
               median(steps,
                      [&](int i) {
                          // The point is off centre: in a view of 1000 x 500 it is (300, 300). The
                          // second value alternates, 1.25 on even steps and 1.2 on odd ones.
                          view.ZoomAt(QPointF(view.width() * 0.3, view.height() * 0.6),
                                      i % 2 == 0 ? 1.25 : 1.2);
                      }),
               target);
    // The steps go on from where the zoom steps left the view. Two of them add up to (15, 30), not
    // zero, so the view wanders: 20 steps move it by (150, 300) in all.
    PrintStage(kNameWidth, names[1],
               median(steps, [&](int i) { view.PanBy(QPointF(i % 2 == 0 ? 40 : -25, 15)); }),
               target);
    // Fitting is done once, outside the timing; the passes below move nothing and measure pure
    // redrawing. With 20 steps there are 5 passes, and with 3 the quotient 0 is raised to 1 so
    // that Median gets a value.
    view.FitWhole();
    PrintStage(kNameWidth, names[2], median(std::max(1, steps / 4), [](int) {}), target);
}

// The targets are only printed beside the times; a step slower than its target does not change the
// exit code.
int Run(int argc, char** argv) {
    // Help that was asked for goes to stdout with code 0, while a call without arguments gets the
    // same text on stderr with code 2.
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::filesystem::path lines = PathFromText(argv[1]);
    int steps = 20;
    std::filesystem::path png = std::filesystem::temp_directory_path() / "map-bench.png";
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        // atoi gives 0 for text that is not a number, and the lower bound of 1 lifts that and
        // negative counts to one step.
        if (option == "--steps")
            steps = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--png")
            png = PathFromText(argv[i + 1]);
    }
    // Must precede QApplication, which picks its platform when it is constructed. The last
    // argument 0 leaves a value already set in the environment alone, so the bench can also be run
    // on a real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // The process number in the name keeps benches running at the same time out of each other's
    // database.
    const std::filesystem::path database =
        std::filesystem::temp_directory_path() / ("kraneol-map-bench-" + std::to_string(getpid()));
    EnsureDatabaseDirectory(database);
    // Declared outside the window's block, so the dialogs outlive the window that is given them.
    InstantDialogs dialogs(lines, {}, NetworkConstantLevelling());
    {
        // The block ends the window's life before the database directory is removed below.
        MainWindow window(database, dialogs);
        // The map needs a survey that is crossed and levelled, so this runs first, through the
        // window's own handlers.
        const auto [crossTime, levelTime] = CrossAndLevel(window, dialogs);
        const auto& survey = *window.CurrentSession().Survey();
        std::printf(
            "%zu points, %zu lines, %zu crossings; cross %.2f s, level %.2f s (cpu %.2f, %.2f)\n",
            survey.data.points.size(), survey.data.lines.size(), survey.crossings.size(),
            crossTime.wall, levelTime.wall, crossTime.processor, levelTime.processor);
        std::printf("%-46s %9s %9s   %s\n", "step", "wall s", "cpu s", "target");

        SurveyMapWindow& map = window.MapWindow();
        Stopwatch open;
        window.ShowSurveyMap();
        // Lets the events queued by showing the window run inside the measured time; the repaint
        // below then adds a full drawing.
        QApplication::processEvents();
        SurveyMapView& view = *map.mapView;
        view.repaint();
        PrintStage(kNameWidth, "open \"Карта съёмки\" and draw it", Seconds(open), 0.5);
        dialogs.RaiseError();
        std::printf("  view %d x %d, panels side by side: %s\n", view.width(), view.height(),
                    view.Panels() == MapPanels::BeforeAndAfter ? "yes" : "no");

        ZoomPanAndFit(view, steps,
                      {"zoom step (median)", "pan step (median)", "whole survey redrawn (median)"},
                      0.1);

        Stopwatch write;
        // Built inside the stopwatch, so preparing the map counts towards this PNG. The second PNG
        // reuses it and does not pay for it again.
        const SurveyMap picture(*map.Data());
        SaveSurveyMap(picture, view.Panels(), png, {}, QSize(2000, 1500));
        PrintStage(kNameWidth, "PNG of 2000 x 1500 written", Seconds(write), 1.0);
        std::printf("  %s: %ju bytes\n", png.string().c_str(),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(png)));

        // The field under the tracks: its grid made once, then the layer from the kept grid.
        QComboBox& box = *map.fieldChannelBox;
        // The entry is found by its stored value rather than its position, but the code below does
        // rely on entry 0 being the one without a field.
        const int after = box.findData(static_cast<int>(MapFieldChannel::After));
        Stopwatch made;
        box.setCurrentIndex(after);
        view.repaint();
        dialogs.RaiseError();
        PrintStage(kNameWidth, "levelled field gridded and drawn", Seconds(made), 10.0);
        const Grid* grid = window.CurrentSession().KeptGrid(GridChannel::Levelled);
        // Without this check a field that failed to appear would go unnoticed, and the later steps
        // would time the bare map under the field's names.
        if (grid == nullptr || view.Field() == nullptr) throw Error("no field under the map");
        std::printf("  %zu x %zu = %zu cells of %g\n", grid->geometry.columns, grid->geometry.rows,
                    grid->geometry.Count(), grid->geometry.cell);
        // Takes the field off, untimed, while the session's grid stays for the openings measured
        // next.
        box.setCurrentIndex(0);
        view.repaint();
        std::vector<StageTime> opens;
        for (int i = 0; i < std::max(1, steps / 4); ++i) {
            // The box must leave the field's entry before each pass, because setting the index it
            // already has signals no change and nothing would be opened. This switch stays outside
            // the stopwatch. The last pass ends with the field shown, which the zoom and pan steps
            // after the loop depend on.
            box.setCurrentIndex(0);
            Stopwatch open;
            box.setCurrentIndex(after);
            view.repaint();
            opens.push_back(Seconds(open));
        }
        PrintStage(kNameWidth, "field layer opened from the kept grid (median)", Median(opens),
                   0.5);
        ZoomPanAndFit(view, steps,
                      {"zoom step over the field (median)", "pan step over the field (median)",
                       "whole survey over the field (median)"},
                      0.05);
        std::filesystem::path fieldPng = png;
        // Only the file name changes, so the picture lands beside the first one: map-bench.png
        // gives map-bench-field.png.
        fieldPng.replace_filename(png.stem().string() + "-field.png");
        Stopwatch writeField;
        SaveSurveyMap(picture, view.Panels(), fieldPng, {}, QSize(2000, 1500), view.Field());
        PrintStage(kNameWidth, "PNG of 2000 x 1500 with the field written", Seconds(writeField),
                   1.0);
        std::printf("  %s: %ju bytes\n", fieldPng.string().c_str(),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(fieldPng)));

        // Printed before the tables are closed and the window goes, while the survey and the grid
        // are still held.
        std::printf("peak memory of the process: %.0f MB (target < 1500 MB)\n",
                    static_cast<double>(PeakMemoryBytes()) / 1e6);
        window.CloseTables();
    }
    std::error_code ec;
    // The error_code form does not throw, so a directory that cannot be removed does not turn a
    // finished run into a failed one.
    std::filesystem::remove_all(database, ec);
    return 0;
}

}  // namespace
}  // namespace kraneol::bench

// Exceptions, including those raised from an error box by dialogs.RaiseError(), end here as one
// line on stderr and exit code 1.
int main(int argc, char** argv) {
    try {
        return kraneol::bench::Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kraneol_map_bench: %s\n", error.what());
        return 1;
    }
}
