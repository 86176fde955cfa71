/*
 * Turns parsed batch arguments into calls on the session: BatchCommands pairs a command word with
 * the function that runs it and the options it accepts. The functions share one session through
 * BatchRun, so a later command works on what an earlier one left there: map needs a cross, plot
 * needs a correct, and map --view after needs a level as well. CrossOptions, LevelRequest and
 * BaseRequestOf turn option texts into request structures and throw Error at the first value they
 * refuse, before the cross, level or compare they serve has begun. Joined, WordsOf and UsageLines
 * build the messages and usage text from the tables of methods and models, so a new row there
 * shows up in both.
 */
#include "batch_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "checks/control_line_report.h"
#include "checks/control_line_statistics_report.h"
#include "checks/crossing_differences.h"
#include "dbf/dbf.h"
#include "exchange/left_out_crossings.h"
#include "exchange/line_data_builder.h"
#include "exchange/line_data_summary.h"
#include "exchange/open_crossing_lines.h"
#include "exchange/save_report.h"
#include "exchange/session_kept_files.h"
#include "exchange/write_crossing_lines.h"
#include "grid_command.h"
#include "levelling/levelling_run.h"
#include "line_names/line_names.h"

#ifdef KRANEOL_WITH_PLOT
#include "plot/drawing_application.h"
#include "plot/plot_file.h"
#include "plot/survey_map.h"
#endif

namespace kraneol {
namespace {

// "plot FILE": the picture of the last correct of this run, as the window's plot shows it.
void WritePlot(BatchRun& r, const BatchArguments& arguments) {
    const std::string& file = arguments.file;
#ifdef KRANEOL_WITH_PLOT
    const CorrectionRun* run = r.session.LastCorrection();
    if (run == nullptr) throw Error("plot needs a correct that completed earlier in the same run");
    const VariationPlotData data = CollectVariationPlotData(*run, r.session.tables);
    DrawingApplication application;
    SaveVariationPlot(data, PathFromText(file), SessionKeptFiles(r.session));
#else
    (void)r;
    (void)file;
    throw Error("plot is not available: this kraneol-batch was built without Qt");
#endif
}

// "map FILE [--view both|after]": the survey map of the last cross of this run, with the
// mis-ties before and after its last level side by side, or after alone; before alone when the
// run has no level of that survey.
void WriteMap(BatchRun& r, const BatchArguments& arguments) {
    // The option is checked ahead of the build switch, so a wrong --view value gets the same
    // message with and without Qt. When --view is repeated, the last value holds.
    bool afterAlone = false;
    for (const auto& [name, value] : arguments.options) {
        if (name != "--view") continue;
        if (value != "both" && value != "after")
            throw Error("--view: '" + value + "' is not both or after");
        afterAlone = value == "after";
    }
#ifdef KRANEOL_WITH_PLOT
    if (!r.session.Survey())
        throw Error("map needs a cross that completed earlier in the same run");
    const std::vector<Crossing>* levelled = r.session.CrossingsAfterLevelling();
    // A null list is an error only when the after panel was asked for alone. Otherwise it is
    // passed on as null and the map is drawn from the crossings before levelling.
    if (afterAlone && levelled == nullptr)
        throw Error("map --view after needs a level of the line data after their cross");
    SurveyMapData data = CollectSurveyMapData(r.session.Survey(), levelled, r.session);
    data.levelledBy = r.session.LevellingName();
    DrawingApplication application;
    const SurveyMap map(data);
    SaveSurveyMap(map, PanelsOf(data, afterAlone), PathFromText(arguments.file),
                  SessionKeptFiles(r.session));
#else
    (void)r;
    (void)afterAlone;
    throw Error("map is not available: this kraneol-batch was built without Qt");
#endif
}

// Splits at every comma and keeps empty items: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty item, so the result is never an empty list. Refusing empty items is left to the
// callers.
std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For the last item comma is npos, and the huge count that results is clamped by substr to
        // the rest of the text.
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// The options of "cross": --sheet TEXT, --control N,N,..., --ties PATTERN,..., --columns
// ROLE=COLUMN,...,
// --time seconds|hours|clock, --max-segment LENGTH, --crs CRS, --crs-to CRS.
CrossingLinesOptions CrossOptions(const BatchArguments& arguments) {
    // Serves both cross and lines. A name without a branch below is passed over silently, so a new
    // option needs a branch here as well as its entry in the BatchCommands table. List options add
    // to what is already there when repeated; single values are replaced by the last one.
    CrossingLinesOptions options;
    for (const auto& [name, value] : arguments.options) {
        if (name == "--sheet") {
            options.sheet = value;
        } else if (name == "--control") {
            for (const std::string& item : CommaList(value)) {
                if (!IsLineName(item)) throw Error("--control: '" + item + "' is not a line name");
                options.lineData.controlLines.push_back(item);
            }
        } else if (name == "--ties") {
            for (const std::string& item : CommaList(value)) {
                if (item.empty()) throw Error("--ties: an empty pattern names no line");
                options.lineData.tiePatterns.push_back(item);
            }
        } else if (name == "--columns") {
            for (const std::string& item : CommaList(value)) {
                // The split is at the first equals sign, so a column name may contain one: "x=a=b"
                // gives the role "x" and the column "a=b". The role itself is not checked here.
                const std::size_t equals = item.find('=');
                if (equals == std::string::npos)
                    throw Error("--columns: '" + item + "' is not ROLE=COLUMN");
                options.lineData.columns.emplace_back(item.substr(0, equals),
                                                      item.substr(equals + 1));
            }
        } else if (name == "--time") {
            if (value == "seconds")
                options.lineData.time = TimeForm::SecondsOfDay;
            else if (value == "hours")
                options.lineData.time = TimeForm::DecimalHours;
            else if (value == "clock")
                options.lineData.time = TimeForm::Clock;
            else
                throw Error("--time: '" + value + "' is not seconds, hours or clock");
        } else if (name == "--max-segment") {
            double length = 0;
            // The whole value must be consumed: "50m" parses as 50 but stops before the end and is
            // refused. The test is written as !(length > 0) rather than length <= 0 so that a NaN,
            // which from_chars accepts, is refused too.
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), length);
            if (ec != std::errc() || end != value.data() + value.size() || !(length > 0))
                throw Error("--max-segment: '" + value + "' is not a length above 0");
            options.crossing.maxSegmentLength = length;
            // The maximum segment given decides alone where a track breaks.
            options.lineData.jumpFactor = std::numeric_limits<double>::infinity();
        } else if (name == "--crs") {
            options.lineData.crs = value;
        } else if (name == "--crs-to") {
            options.lineData.crsTo = value;
        }
    }
    return options;
}

// What "restore" tells on stderr: the two tables' counts after the swap.
std::string RestoredTableMessage(SurveyTables& tables) {
    // The counts are read from the tables at this moment, so the call must come after the swap. A
    // crossings count that is absent is told as 0 records.
    const PreviousTableCounts counts = CountPreviousTable(tables);
    return std::string(kCrossingsFile) + " and " + kPreviousCrossingsFile +
           " swapped: " + kCrossingsFile + " holds " +
           std::to_string(counts.crossings.value_or(0)) + " records, " + kPreviousCrossingsFile +
           " " + std::to_string(counts.previous);
}

// `words` one after another: "a|b|c", or "a, b or c".
template <typename Words>
std::string Joined(const Words& words, std::string_view between, std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The last separator wins when both could apply, so two words give "a or b" without a
        // comma. One word gets no separator, and no words give an empty text.
        if (i > 0) text += i + 1 == words.size() ? last : between;
        text += words[i];
    }
    return text;
}

// The batch words of a table of methods or of models.
template <typename Rows>
std::vector<std::string_view> WordsOf(const Rows& rows) {
    // The views own no text: the words of the rows must outlive the result.
    std::vector<std::string_view> words;
    for (const auto& row : rows) words.push_back(row.word);
    return words;
}

// An option's line of the usage text, broken before 90 columns, the rest under its text.
std::string UsageLines(const std::string& text) {
    constexpr std::size_t kWidth = 90;
    const std::string indent(22, ' ');
    std::string lines;
    std::size_t start = 0;
    // The indent counts towards the width from the second line on: the first line has room for 90
    // bytes, later ones for 90 - 22 = 68. A rest that fits ends the loop and is added after it.
    while (text.size() - start + (start > 0 ? indent.size() : 0) > kWidth) {
        const std::size_t room = kWidth - (start > 0 ? indent.size() : 0);
        // The search runs backwards from the first position past the room, so a blank exactly
        // there still lets the line fill its whole width.
        const std::size_t blank = text.rfind(' ', start + room);
        // Gives up when the only blanks lie within the first 22 bytes of the piece or before it.
        // Breaking there would split the option's own column or gain nothing, and a blank before
        // start would make blank - start wrap round. The rest then goes out as one long line.
        if (blank == std::string::npos || blank <= start + indent.size()) break;
        lines += text.substr(start, blank - start) + "\n" + indent;
        start = blank + 1;
    }
    return lines + text.substr(start) + "\n";
}

// The base station's options of level and compare: --base FILE, --base-columns
// time=NAME,field=NAME, --base-channel NAME, --base-datum VALUE, --base-gap SECONDS.
BaseRequest BaseRequestOf(const BatchArguments& arguments) {
    // Level passes its full option list, so names that are not about the base station are skipped
    // here; LevelRequest in turn skips the base options.
    BaseRequest request;
    for (const auto& [name, value] : arguments.options) {
        if (name == "--base") {
            request.file = PathFromText(value);
        } else if (name == "--base-channel") {
            request.channel = value;
        } else if (name == "--base-columns") {
            for (const std::string& item : CommaList(value)) {
                const std::size_t equals = item.find('=');
                // Without an equals sign the role is the whole item, so a bare "time" would pass
                // as a role; the npos test below is what refuses it. "field=F" gives the role
                // "field" and the column "F".
                const std::string role = item.substr(0, equals);
                if (equals == std::string::npos || (role != "time" && role != "field"))
                    throw Error("--base-columns: '" + item +
                                "' is not time=COLUMN or field=COLUMN");
                request.columns.emplace_back(role, item.substr(equals + 1));
            }
        } else if (name == "--base-datum") {
            request.datum = NumberOption(value);
            // Zero and negative values are accepted, unlike for the gap below.
            if (!request.datum) throw Error("--base-datum: '" + value + "' is not a number");
        } else if (name == "--base-gap") {
            const auto gap = NumberOption(value);
            if (!gap || !(*gap > 0))
                throw Error("--base-gap: '" + value + "' is not a number of seconds above 0");
            request.longestGap = *gap;
        }
    }
    // Checked after the loop so that the order of the options does not matter: --base-datum may
    // come before --base.
    if (!request.Given() && (!request.columns.empty() || request.datum))
        throw Error("--base-columns and --base-datum need --base FILE or --base-channel NAME");
    return request;
}

// "level hourly|lines|network|base [--model M] [--out FILE] [--corrections FILE] ...".
LevellingRequest LevelRequest(const BatchArguments& arguments) {
    // For this command the file argument carries the method's word, not a path.
    const auto method = MethodNamed(arguments.file);
    if (!method)
        throw Error("level: '" + arguments.file + "' is not " +
                    Joined(WordsOf(LevellingMethods()), ", ", " or "));
    LevellingRequest request;
    request.method = *method;
    // The default has to be set before the options are read, so that --model can replace it.
    // LevelModelOption likewise names the first model of a method as its default.
    request.model = ModelsOf(*method).front();
    for (const auto& [name, value] : arguments.options) {
        if (name == "--model") {
            // The word is looked up among all models; whether the model suits the chosen method is
            // not checked here.
            const auto model = ModelNamed(value);
            if (!model)
                throw Error("--model: '" + value + "' is not " +
                            Joined(WordsOf(LevellingModels()), ", ", " or "));
            request.model = *model;
        } else if (name == "--out") {
            request.levelledFile = PathFromText(value);
        } else if (name == "--corrections") {
            request.correctionsFile = PathFromText(value);
        } else if (name == "--damping") {
            const auto damping = NumberOption(value);
            // Zero is allowed. The negated comparison follows the null test, as the value may be
            // read only when there is one.
            if (!damping || !(*damping >= 0))
                throw Error("--damping: '" + value + "' is not a number of 0 or more");
            request.options.damping = *damping;
        } else if (name == "--hold") {
            for (const std::string& pattern : CommaList(value)) {
                if (pattern.empty()) throw Error("--hold: an empty pattern in '" + value + "'");
                request.options.hold.push_back(pattern);
            }
        } else if (name == "--robust") {
            request.options.robust = true;
        } else if (name == "--exclude-beyond-tolerance") {
            request.excludeBeyondTolerance = true;
        } else if (name == "--exclude") {
            // The list is read while the request is still being built, so an unreadable one stops
            // the command before any levelling. Repeated --exclude options add up in the order
            // given, without removing duplicates, and the path is kept beside the entries.
            const std::filesystem::path list = PathFromText(value);
            std::vector<LeftOutCrossing> listed = ReadLeftOutCrossings(list);
            request.leftOut.insert(request.leftOut.end(), listed.begin(), listed.end());
            request.leftOutFiles.push_back(list);
        }
    }
    request.base = BaseRequestOf(arguments);
    // Naming a base station with another method, such as "level network --base FILE", is an error
    // rather than an option without effect.
    if (request.base.Given() && request.method != LevellingMethod::Base)
        throw Error("--base and --base-channel apply to level base and to compare, not to level " +
                    arguments.file);
    return request;
}

// "cross FILE [CROSS OPTIONS]": the crossing lines into the report area; the line data and their
// crossings kept in the session for level and map.
void RunCross(BatchRun& r, const BatchArguments& a) {
    CrossingLinesOptions options = CrossOptions(a);
    // The number format is not an option of the command; it comes from the session's tables.
    options.numberFormat = r.session.tables.Format();
    FindSessionCrossingLines(r.session, PathFromText(a.file), options, r.notifier);
}

// "lines FILE [CROSS OPTIONS]": what the line data hold, into the report area.
void RunLines(BatchRun& r, const BatchArguments& a) {
    // Only the line data part of the options goes on. --max-segment therefore reaches the summary
    // just through the jump factor that CrossOptions sets to infinity with it.
    SummariseLineData(PathFromText(a.file), CrossOptions(a).lineData, r.session.report,
                      r.session.tables.Format());
}

void RunRestore(BatchRun& r, const BatchArguments&) {
    // The swap comes first because the message counts the tables as they are afterwards. If it
    // throws, no message is sent.
    RestorePreviousTable(r.session.tables);
    r.notifier.Message(RestoredTableMessage(r.session.tables));
}

}  // namespace

// Accepts a value only if the whole text is one finite number: "1e3" gives 1000, while "5 s",
// "+5", an empty text, "nan", "inf" and numbers out of range give nullopt. Ranges are the callers'
// business, as is the error message.
std::optional<double> NumberOption(const std::string& value) {
    double number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Builds the usage line of --model from the method table. If methods A and B start with model m
// and C starts with n, the defaults read "m for A and B, n for C".
std::string LevelModelOption() {
    // The default model of each method, the methods of one default together.
    std::vector<std::pair<std::string_view, std::vector<std::string_view>>> defaults;
    for (const LevellingMethodRow& method : LevellingMethods()) {
        const std::string_view model = ModelName(method.models.front());
        // A linear search in a vector keeps the groups in the order in which their models first
        // appear in the method table, which a map sorted by key would not.
        const auto same = std::find_if(defaults.begin(), defaults.end(),
                                       [&](const auto& group) { return group.first == model; });
        if (same == defaults.end())
            defaults.push_back({model, {method.word}});
        else
            same->second.push_back(method.word);
    }
    std::vector<std::string> items;
    for (const auto& [model, methods] : defaults)
        items.push_back(std::string(model) + " for " + Joined(methods, ", ", " and "));
    return UsageLines("  --model " + Joined(WordsOf(LevellingModels()), "|", "|") +
                      "  the model (default: " + Joined(items, ", ", ", ") + ")");
}

// A row holds the command word, whether an argument follows it, the function, the options that
// take a value, the usage text where one is spelled out, and the options that stand without a
// value. The table is built on the first call and the reference stays valid until the program
// ends.
const std::vector<BatchCommand>& BatchCommands() {
    static const std::vector<BatchCommand> commands = {
        {"open", true,
         [](BatchRun& r, const BatchArguments& a) {
             OpenCrossingLines(PathFromText(a.file), r.session.report);
         }},
        {"cross",
         true,
         RunCross,
         {"--sheet", "--control", "--ties", "--columns", "--time", "--max-segment", "--crs",
          "--crs-to"}},
        {"lines",
         true,
         RunLines,
         {"--control", "--ties", "--columns", "--time", "--max-segment", "--crs", "--crs-to"},
         "lines FILE [CROSS OPTIONS]"},
        {"write", false,
         [](BatchRun& r, const BatchArguments&) {
             // Takes the lines from the report area as it stands, so whatever open, cross or
             // another command last put there is what gets written.
             WriteCrossingLines(r.session.report, r.session.tables, Progress::None(),
                                r.session.SurveyLineNames());
         }},
        {"differences", false,
         [](BatchRun& r, const BatchArguments&) {
             CrossingDifferences(r.session.tables, r.session.regionVariation, r.notifier);
         }},
        {"report", false,
         [](BatchRun& r, const BatchArguments&) {
             ControlLineReport(r.session.tables, r.session.report);
         }},
        {"correct", false, [](BatchRun& r, const BatchArguments&) { CorrectSession(r.session); }},
        {"stats", false,
         [](BatchRun& r, const BatchArguments&) {
             ControlLineStatisticsReport(r.session.tables, r.session.report);
         }},
        {"plot", true, WritePlot},
        {"map", true, WriteMap, {"--view"}, "map FILE.png|FILE.svg [--view both|after]"},
        {"save", true,
         [](BatchRun& r, const BatchArguments& a) {
             SaveReport(r.session.report, PathFromText(a.file), SessionKeptFiles(r.session));
         }},
        {"level",
         true,
         [](BatchRun& r, const BatchArguments& a) {
             // Micro has to be taken out first: it is not in the method table, which is why the
             // usage text adds it by hand, and LevelRequest would refuse the word.
             if (a.file == "micro") return RunMicroLevelCommand(r, a);
             LevelSurvey(r.session, LevelRequest(a));
         },
         {"--model", "--out", "--corrections", "--damping", "--hold", "--exclude", "--cutoff",
          "--limit", "--base", "--base-columns", "--base-channel", "--base-datum", "--base-gap"},
         "level " + Joined(WordsOf(LevellingMethods()), "|", "|") + "|micro [LEVEL OPTIONS]",
         {"--robust", "--exclude-beyond-tolerance"}},
        {"grid",
         false,
         RunGridCommand,
         {"--channel", "--cell", "--tension", "--blank", "--out", "--format", "--picture",
          "--view"}},
        {"compare",
         false,
         [](BatchRun& r, const BatchArguments& a) {
             // Without any base option the request is simply not given, and BaseRequestOf lets
             // that pass.
             CompareLevellings(r.session, Progress::None(), BaseRequestOf(a));
         },
         {"--base", "--base-columns", "--base-channel", "--base-datum", "--base-gap"},
         "compare [--base FILE|--base-channel NAME] [BASE OPTIONS]"},
        {"clear", false,
         [](BatchRun& r, const BatchArguments&) { ClearCrossings(r.session.tables); }},
        {"restore", false, RunRestore},
    };
    return commands;
}

}  // namespace kraneol
