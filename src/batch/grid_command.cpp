/*
 * Grids the readings of the survey that an earlier command left in the session, and takes streaks
 * along the lines out of them. RunMicroLevelCommand grids the levelled readings, or the field
 * without them, filters that grid into corrected readings and keeps these in the session, where
 * RunGridCommand finds them for its micro channel. RunGridCommand grids one channel and writes a
 * grid file, a picture or both. Both commands check options, prerequisites and output targets
 * before the gridding, and both replace the report area with their figures.
 */
#include "grid_command.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "data/full_file_name.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "exchange/find_crossing_lines.h"
#include "exchange/line_data_writer.h"
#include "grid/block_median.h"
#include "grid/grid_file.h"
#include "grid/length_unit.h"
#include "grid/micro_levelling.h"
#include "grid/survey_grid.h"
#include "levelling/levelling_network.h"
#include "levelling/levelling_run.h"

#ifdef KRANEOL_WITH_PLOT
#include "plot/drawing_application.h"
#include "plot/grid_picture.h"
#include "plot/map_furniture.h"
#endif

namespace kraneol {
namespace {

// Matters only to the picture. For the field channel there is nothing to compare, so Both and
// After each draw the field alone and Difference is refused.
enum class GridView { Both, After, Difference };

struct GridOptions {
    // Empty when not asked for. RunGridCommand then chooses by whether the session has levelled
    // readings, which is not known while options are read.
    std::optional<GridChannel> channel;
    GridRequest request;
    // An empty path means no grid file, and likewise no picture for `picture`. GridOptionsOf makes
    // sure that at least one of them is set.
    std::filesystem::path out;
    std::optional<std::string> format;
    std::filesystem::path picture;
    GridView view = GridView::Both;
};

// The number `value` of `option` (NumberOption) when it is `accepted`; otherwise an error
// that says it is not `what`.
double CheckedNumber(const std::string& option, const std::string& value, const char* what,
                     bool (*accepted)(double)) {
    // NumberOption already refuses text after the number and values that are not finite, so
    // `accepted` has only the range to test. It is a plain function pointer, so a lambda passed
    // for it can't capture anything.
    const std::optional<double> number = NumberOption(value);
    if (!number || !accepted(*number)) throw Error(option + ": '" + value + "' is not " + what);
    return *number;
}

double PositiveLength(const std::string& option, const std::string& value) {
    return CheckedNumber(option, value, "a length above 0", [](double x) { return x > 0; });
}

// Turns the option list into typed values and checks what can be checked without the session.
// Options are applied in the order given, so of a repeated one the last counts.
GridOptions GridOptionsOf(const BatchArguments& arguments) {
    GridOptions options;
    for (const auto& [name, value] : arguments.options) {
        if (name == "--channel") {
            if (value == "field")
                options.channel = GridChannel::Field;
            else if (value == "levelled")
                options.channel = GridChannel::Levelled;
            else if (value == "micro")
                options.channel = GridChannel::Micro;
            else
                throw Error("--channel: '" + value + "' is not field, levelled or micro");
        } else if (name == "--cell") {
            options.request.cell = PositiveLength(name, value);
        } else if (name == "--blank") {
            // Infinity means that no node is too far from a reading to be filled. Only the word
            // "none" gives it, since NumberOption refuses a number that is not finite.
            options.request.blank = value == "none" ? std::numeric_limits<double>::infinity()
                                                    : PositiveLength(name, value);
        } else if (name == "--tension") {
            const double tension = CheckedNumber(name, value, "a number from 0 to 1",
                                                 [](double x) { return x >= 0 && x <= 1; });
            options.request.surface.tension = tension;
        } else if (name == "--out") {
            options.out = PathFromText(value);
        } else if (name == "--format") {
            options.format = value;
        } else if (name == "--picture") {
            options.picture = PathFromText(value);
        } else if (name == "--view") {
            if (value == "both")
                options.view = GridView::Both;
            else if (value == "after")
                options.view = GridView::After;
            else if (value == "difference")
                options.view = GridView::Difference;
            else
                throw Error("--view: '" + value + "' is not both, after or difference");
        }
    }
    if (options.out.empty() && options.picture.empty())
        throw Error("grid needs --out FILE or --picture FILE");
    // Checked after the loop because the two options may come in either order.
    if (options.format && options.out.empty()) throw Error("grid --format needs --out FILE");
    return options;
}

// The one rule for the files the grid command is to write (CheckOutputTarget): none of them the
// survey's line data, a table of the session or another of its outputs, through any link.
void CheckGridTargets(const BatchRun& r, const std::vector<std::filesystem::path>& outputs) {
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        // The list is built anew for each output, because each has a different set of others.
        // Outputs are told apart by index and not by path, so the same path given twice still
        // stands in the other's list.
        std::vector<KeptFile> kept = SessionKeptFiles(r.session);
        for (std::size_t other = 0; other < outputs.size(); ++other)
            if (other != k) kept.push_back({outputs[other], "the other output of the command"});
        CheckOutputTarget(outputs[k], kept);
    }
}

// std::to_chars ignores the locale, so the decimal separator is always "." here. Trailing zeros
// are kept: 2.5 with 3 decimals is "2.500".
std::string Fixed(double value, int decimals) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

// The report of `grid`, its lengths in `unit` (LengthUnit of the line data gridded).
void ReportGrid(ReportLines& report, const SurveyGrid& grid, const GridRequest& request,
                const std::string& unit) {
    const GridGeometry& g = grid.grid.geometry;
    report.Clear();
    // The numbers in the text refer to places in the list, not to the order of reading: the unit
    // is last in the list as %5 but stands before %4 in the sentence. Keep both in step when
    // adding a value.
    report.Add(FilledText(Translated("Grid", "Сетка: %1 x %2 узлов, ячейка %3 %5, натяжение %4"),
                          {std::to_string(g.columns), std::to_string(g.rows), ShortestText(g.cell),
                           ShortestText(request.surface.tension), unit}));
    if (grid.layout) {
        // Azimuth: degrees clockwise from north, of a line run either way.
        double azimuth = 90 - grid.layout->heading * 180 / std::numbers::pi;
        azimuth -= 180 * std::floor(azimuth / 180);
        // The line above leaves a value below 180, but 179.97 would be printed as "180.0", which
        // is the same direction as 0. The test is on the rounded text for that reason.
        if (Fixed(azimuth, 1) == "180.0") azimuth = 0;
        report.Add(
            FilledText(Translated("Grid", "Расстояние между галсами %1 %3, азимут галсов %2°"),
                       {Fixed(grid.layout->spacing, 1), Fixed(azimuth, 1), unit}));
    }
    std::size_t empty = 0;
    for (const double value : grid.grid.values) empty += IsEmptyNode(value) ? 1 : 0;
    // The distance shown is grid.blank, the one the gridding used, and not the request's, so a
    // default is reported too. Without blanking it is infinite and shown as a sign.
    report.Add(FilledText(
        Translated("Grid", "Ячеек с отсчетами: %1; пустых узлов (дальше %2 %4 от отсчета): %3"),
        {std::to_string(grid.cellsWithReadings),
         std::isfinite(grid.blank) ? Fixed(grid.blank, 1) : "∞", std::to_string(empty), unit}));
    report.Add(FilledText(
        grid.surface.converged
            ? Translated("Grid", "Сошлось за %1 итераций: изменение %2 нТл при допуске %3 нТл")
            : Translated("Grid", "Не сошлось за %1 итераций: изменение %2 нТл при допуске %3 нТл"),
        {std::to_string(grid.surface.sweeps), Fixed(grid.surface.lastChange, 6),
         Fixed(grid.surface.limit, 6)}));
}

// The line data of `survey` written to `out` in their own layout with the micro-levelled
// readings added (MICROLEVELLED), after the levelled ones (LEVELLED) when a levelling made them.
void WriteMicroLevelled(const LineSurvey& survey, const std::vector<double>& levelled,
                        const std::vector<double>& micro, bool levelledToo,
                        const std::filesystem::path& out) {
    // The functions in the columns hold references to the caller's vectors, which live until the
    // write returns. Their argument p is the index of a reading, so both vectors need one value
    // for each reading of the survey.
    std::vector<AddedColumn> columns;
    // Without a levelling the caller passes the field as read in `levelled`, which must not be
    // written under that name. The flag is what tells the two cases apart.
    if (levelledToo)
        columns.push_back({"levelled", [&levelled](std::size_t p) { return levelled[p]; }});
    columns.push_back({"microlevelled", [&micro](std::size_t p) { return micro[p]; }});
    WriteLineDataWithColumns(survey.file, survey.lineData, survey.data, columns, out);
}

}  // namespace

void RunMicroLevelCommand(BatchRun& r, const BatchArguments& arguments) {
    MicroLevellingOptions options;
    std::filesystem::path out;
    // ReadArguments checks names against one list for a whole command, so an option meant for
    // another method may arrive here and is refused by name.
    for (const auto& [name, value] : arguments.options) {
        if (name == "--cutoff")
            options.cutoff = PositiveLength(name, value);
        else if (name == "--limit")
            options.limit = PositiveLength(name, value);
        else if (name == "--out")
            out = PathFromText(value);
        else
            throw Error("level micro: " + name + " is not one of its options");
    }
    if (!MicroLevellingAvailable())
        throw Error(
            Translated("Grid", "Микровыравнивание в этой сборке недоступно: она собрана без FFTW"));
    if (!r.session.Survey())
        throw Error("level micro needs a cross that completed earlier in the same run");
    const LineSurvey& survey = *r.session.Survey();
    // Empty when the session has no levelling of these line data. The flag on the next line has to
    // be set before `values` is filled with the field as read, after which the two cases look the
    // same.
    std::vector<double> values = SessionLevelledReadings(r.session);
    const bool levelledToo = !values.empty();
    if (!out.empty()) CheckGridTargets(r, LineDataFilesWritten(survey.file, out));
    if (values.empty()) values = ReadingsOf(survey.data);
    GridRequest request;
    // Without blanking, no node is left empty for being far from a reading, so the filter gets a
    // surface without such holes.
    request.blank = std::numeric_limits<double>::infinity();
    const SurveyGrid grid = GridSurvey(survey.data, values, request);
    std::vector<double> micro = MicroLevel(survey.data, values, grid.grid, *grid.layout, options);

    double squares = 0;
    double largest = 0;
    std::size_t count = 0;
    std::size_t atLimit = 0;
    for (std::size_t p = 0; p < micro.size(); ++p) {
        // What was taken out of the reading: positive when the reading became lower. Corrections
        // of 3 and -4 nT with a gap between them give squares 25 and count 2, so the RMS is the
        // root of 12.5, 3.536 nT, and the largest 4 nT.
        const double correction = values[p] - micro[p];
        // A reading without a finite value has no correction. It is left out of the count as well,
        // so gaps do not lower the RMS.
        if (!std::isfinite(correction)) continue;
        squares += correction * correction;
        largest = std::max(largest, std::fabs(correction));
        atLimit += std::fabs(correction) >= options.limit ? 1 : 0;
        ++count;
    }
    const double cutoff =
        options.cutoff ? *options.cutoff : kCutoffOfSpacing * grid.layout->spacing;
    r.session.report.Clear();
    r.session.report.Add(
        FilledText(Translated("Grid",
                              "Микровыравнивание: срез %1 %7, предел %2 нТл; поправка: СКЗ %3 нТл, "
                              "наибольшая %4 нТл, на пределе %5 отсчетов из %6"),
                   {Fixed(cutoff, 1), ShortestText(options.limit),
                    Fixed(count > 0 ? std::sqrt(squares / static_cast<double>(count)) : 0, 3),
                    Fixed(largest, 3), std::to_string(atLimit), std::to_string(count),
                    LengthUnit(survey.data)}));
    // The file gets the same `values` that were filtered, so its two added columns differ by
    // exactly the corrections reported.
    if (!out.empty()) WriteMicroLevelled(survey, values, micro, levelledToo, out);
    // Has to be the last use of `micro`, because the move gives its contents to the session and
    // the report and the file read it before that. RunGridCommand gets it back through
    // MicroLevelled().
    r.session.KeepMicroLevelling(std::move(micro));
}

void RunGridCommand(BatchRun& r, const BatchArguments& arguments) {
    const GridOptions options = GridOptionsOf(arguments);
    // Null stands for "no grid file" in the rest of the function. The format is settled before any
    // gridding, so a format that can't be used ends the command early.
    const GridFileFormat* format = nullptr;
    if (!options.out.empty()) {
        if (!GridFilesAvailable())
            throw Error(
                Translated("Grid", "Файлы сеток в этой сборке не пишутся: она собрана без GDAL"));
        format = &GridFileFormatOf(options.out, options.format);
    }
#ifndef KRANEOL_WITH_PLOT
    if (!options.picture.empty())
        throw Error("grid --picture is not available: this kraneol-batch was built without Qt");
#endif
    if (!r.session.Survey())
        throw Error("grid needs a cross that completed earlier in the same run");
    const LineSurvey& survey = *r.session.Survey();
    if (format != nullptr) {
        // A format may write more than one file for one name, so all of them are checked, together
        // with the picture. With a picture alone this block is skipped, and the session's files
        // are handed to SaveGridPicture instead.
        std::vector<std::filesystem::path> outputs = GridFilesOf(options.out, *format);
        if (!options.picture.empty()) outputs.push_back(options.picture);
        CheckGridTargets(r, outputs);
    }

    std::vector<double> levelled = SessionLevelledReadings(r.session);
    // Only an explicit request can fail here. Without --channel, missing levelled readings lead to
    // the field channel below.
    if (options.channel == GridChannel::Levelled && levelled.empty())
        throw Error("grid --channel levelled needs a level of the line data after their cross");
    const bool micro = options.channel == GridChannel::Micro;
    if (micro && r.session.MicroLevelled() == nullptr)
        throw Error("grid --channel micro needs a level micro of the line data after their cross");
    const GridChannel channel =
        options.channel.value_or(levelled.empty() ? GridChannel::Field : GridChannel::Levelled);
    // True for the micro channel too: it stands for "there is a before and an after", not for the
    // levelled channel alone.
    const bool levelledChannel = channel != GridChannel::Field;
    if (options.view == GridView::Difference && !levelledChannel)
        throw Error("grid --view difference needs the levelled channel");
    const std::vector<double> field = ReadingsOf(survey.data);

    const SurveyGrid grid = GridSurvey(survey.data,
                                       micro             ? *r.session.MicroLevelled()
                                       : levelledChannel ? levelled
                                                         : field,
                                       options.request);
    // The grid file comes before the picture, so it is already written if drawing the picture
    // fails.
    if (format != nullptr)
        WriteGridFile(grid.grid, options.out, *format, survey.data.coordinateSystemDefinition);
#ifdef KRANEOL_WITH_PLOT
    if (!options.picture.empty()) {
        std::optional<SurveyGrid> before;
        // The second gridding is done only for the views that compare, Both and Difference. The
        // branches below dereference `before` in just those two cases, so the conditions have to
        // change together.
        if (levelledChannel && options.view != GridView::After) {
            GridRequest same = options.request;
            // Geometry and blanking distance are taken from the finished grid, so that both grids
            // have the same nodes and can be compared node by node. For the micro channel, too,
            // "before" is the field as read and not the levelled readings.
            same.geometry = grid.grid.geometry;
            same.blank = grid.blank;
            before = GridSurvey(survey.data, field, same);
        }
        // Made before the first drawing and only when a picture is wanted, so a run that writes
        // just a grid file does not start it.
        DrawingApplication application;
        const std::vector<KeptFile> ownTables = SessionKeptFiles(r.session);
        // Takes the picture by value because it sets the scale unit on it before saving. All four
        // views go through here and so get the same unit and the same list of files to keep.
        const auto save = [&](GridPicture picture) {
            picture.SetScaleUnit(ScaleUnit(survey.data));
            SaveGridPicture(picture, options.picture, ownTables);
        };
        if (!levelledChannel) {
            save(LevellingGridPicture(GridPanels::FieldAlone, grid.grid));
        } else if (options.view == GridView::After) {
            save(LevellingGridPicture(GridPanels::AfterAlone, grid.grid, nullptr, micro));
        } else if (options.view == GridView::Both) {
            save(LevellingGridPicture(GridPanels::BeforeAndAfter, before->grid, &grid.grid, micro));
        } else {
            // The order of the arguments matters: the grid after levelling comes first, for the
            // "after less before" of the usage text.
            const Grid difference = GridDifference(grid.grid, before->grid);
            save(LevellingGridPicture(GridPanels::Difference, difference));
        }
    }
#endif
    // Comes last because ReportGrid clears the report area first. If writing the file or the
    // picture throws, the lines of the commands before this one are still there for RunSteps to
    // print.
    ReportGrid(r.session.report, grid, options.request, LengthUnit(survey.data));
}

}  // namespace kraneol
