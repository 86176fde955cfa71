/*
 * Checks a whole command line before anything runs, then carries out its commands one after
 * another on one survey session. ReadArguments fills a BatchPlan with global settings and steps,
 * and RunBatch uses the settings to prepare the folder, the session and the notifier. RunSteps
 * opens the tables and passes the same BatchRun to each step, so a later command finds what an
 * earlier one left in the session, and the first failure ends the sequence. Most of the constants
 * above the functions are pieces of the usage text, which Usage joins in a fixed order with the
 * parts built from the command, layout and model tables.
 */
#include "batch_runner.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "batch_commands.h"
#include "data/command_run.h"
#include "data/failure.h"
#include "data/text_language.h"
#include "dbf/dbf.h"
#include "exchange/line_data_format.h"

namespace kraneol {
namespace {

// The text ends in a colon because Usage puts CommandList straight after it. The defaults it
// names, "18" and ru, are typed by hand and repeat the initial values in BatchPlan, so a change to
// either has to be made in both places.
constexpr const char* kUsageHead =
    "Usage: kraneol-batch [--db DIR] [--variation TEXT] [--lang ru|en] COMMAND...\n"
    "Runs Kraneol's commands without the window.\n"
    "  --db DIR          the database directory (default: the program's own, created with empty\n"
    "                    tables when it does not exist)\n"
    "  --variation TEXT  the text of the region variation entry (default \"18\")\n"
    "  --lang ru|en      the language of the reports and messages (default ru); the tables, the\n"
    "                    crossing lines and the decimal separator are the same in both\n"
    "commands, run in the order given, sharing one report area and one set of 24 hour lists:\n";

// The last sentence is left open after the example command: the paragraph Usage wraps and adds
// next begins with "runs a survey end to end" and completes it. Reordering the pieces would break
// the sentence.
constexpr const char* kUsageCross =
    "cross FILE reads the survey's line data and puts a crossing line into the report area for\n"
    "every crossing of a control line with a survey line, in the layout open reads, ordered by\n"
    "control line, survey line and position along the control line; so\n"
    "  kraneol-batch cross lines.xyz write differences correct\n";

// What the usage text says of the line data after their layouts, which LineDataFormats() names.
constexpr const char* kLineDataRules =
    ". Numbers are written with \".\"; \"*\" or an empty value is a gap. TIME is seconds of the "
    "day, decimal hours or hh:mm:ss[.fff], recognised per file. A time lower than the one before "
    "it on the line by more than half a day is of the next day (the line ran past midnight), and "
    "the hour of a crossing is then that of the new day.";

// These lines are broken by hand, with option names at column 2 and their descriptions at column
// 22, and do not pass through Wrapped. The text ends among the options of level, since the line
// from LevelModelOption follows it directly. The defaults stated are plain words, so a default
// changed in the code has to be changed here too.
constexpr const char* kUsageTail =
    "  --sheet TEXT        the map sheet of every crossing line (default: FILE's name without\n"
    "                      its extension, cut to 25 characters)\n"
    "  --control N,N,...   these lines are control lines, by name (as are the \"Tie\" and\n"
    "                      \"Trend\" blocks, and in CSV the rows marked in a control column)\n"
    "  --ties PATTERN,...  the lines whose names match a shell-style pattern (* any run, ? one\n"
    "                      character, [...] one of a set) are control lines: --ties 'TL*,CL*'\n"
    "  --columns ROLE=COLUMN,...  the column of a role, by name or 1-based position; roles x, y,\n"
    "                      time, field, line (CSV) and control (CSV: a column holding 1 on the\n"
    "                      rows of control lines, 0 on the others; a column named control\n"
    "                      does so unasked), date (yyyymmdd or yymmdd; a column DATE is taken\n"
    "                      unasked), year and day (of the year; YEAR and DOY unasked): with a\n"
    "                      date the times run on across days\n"
    "  --time seconds|hours|clock  the form of TIME, instead of recognising it\n"
    "  --max-segment LENGTH  a step longer than this between two points breaks the track\n"
    "                      (without it, a step of over 50 times its line's median step does)\n"
    "  --crs CRS           the CRS of x and y as PROJ names it (EPSG:4326 for longitude and\n"
    "                      latitude; columns named lon/long/longitude and lat/latitude are\n"
    "                      taken as such unasked)\n"
    "  --crs-to CRS        the plane the crossings are found in (default for longitude and\n"
    "                      latitude: the WGS 84 UTM zone of the survey's centre)\n"
    "Collinear overlaps of a control and a survey line give no crossing; their count goes to\n"
    "stderr.\n"
    "lines FILE [CROSS OPTIONS] puts what Kraneol reads in the line data into the report area,\n"
    "before anything else: the layout, the columns of the roles, the lines and control lines,\n"
    "the points and gaps, the repeated rows read once and the breaks of tracks at jumps, the\n"
    "extent, the time span (or that there is no time) and the coordinate system.\n"
    "stats puts the crossing statistics by control line, before and after the last correction,\n"
    "into the report area (replacing it, as report does);\n"
    "plot FILE.png|FILE.svg draws the variation picture of a correct earlier in the same run.\n"
    "map FILE.png|FILE.svg draws the survey map of a cross earlier in the same run: its lines, "
    "and\n"
    "its crossings as dots coloured by their mis-ties (control minus survey reading), ringed\n"
    "beyond the tolerance (three times --variation); after a level of those line data, before\n"
    "and after the levelling side by side on one colour scale.\n"
    "  --view both|after   both (the default) or after the levelling alone\n"
    "grid grids the line data of a cross earlier in the run: the median of the readings of each\n"
    "cell, then the surface in tension through them (minimum curvature, as GMT's surface);\n"
    "after a level of those line data the levelled field, otherwise the field as read. It puts\n"
    "the grid's figures into the report area.\n"
    "  --channel field|levelled|micro  the readings gridded (default: levelled after a level;\n"
    "                      micro: those of a level micro)\n"
    "  --cell M            the cell, metres (default: a quarter of the median line spacing)\n"
    "  --tension T         from 0 (minimum curvature) to 1 (harmonic); default 0.25\n"
    "  --blank M|none      cells further than M metres from a reading stay empty (default:\n"
    "                      one and a half line spacings)\n"
    "  --out FILE          the grid file: .tif GeoTIFF, .nc netCDF, .grd Surfer 7, .ers ER Mapper\n"
    "  --format NAME       GTiff, netCDF, GS7BG or ERS, whatever FILE's extension\n"
    "  --picture FILE.png|FILE.svg  the shaded field, before and after side by side\n"
    "  --view both|after|difference  both (the default), after alone, or after less before\n"
    "level corrects every reading of the survey and puts its figures into the report area: hourly\n"
    "by the hourly corrections of a correct earlier in the run (model step, the rounded "
    "correction\n"
    "of each reading's hour, or continuous, the smoothed ones interpolated between the middles of\n"
    "the hours), lines by fitting each survey line to the held control lines, network by least\n"
    "squares over all lines (model constant, or drift: a constant and a drift in time per line),\n"
    "base by the field recorded at a base station (model interpolated: its record interpolated at "
    "each\n"
    "reading's time, less its level; compare includes it when given a base, and sets the hourly\n"
    "corrections beside the record's hourly means).\n"
    "It works on the line data of a cross earlier in the run, or without one on the crossings\n"
    "table. --out FILE writes the levelled line data (a column LEVELLED, in CSV levelled, added);\n"
    "--corrections FILE writes the corrections of the lines as CSV. compare runs every method and\n"
    "model on the same crossings and sets their figures side by side, with the accuracy at the\n"
    "crossings each fit did not see (5 folds of the crossings, shuffled from a fixed seed); the\n"
    "best is the lowest of those, a tie within its spread going to the fewer parameters. level\n"
    "micro takes the streaks left along the lines out of the levelled readings (or the field as\n"
    "read): a directional filter of their grid in the Fourier domain, band-pass across the lines\n"
    "(1.4 to 3.6 line spacings, nothing beyond four) and low-pass along them, read at each\n"
    "reading, smoothed along its line over the cutoff and clipped to the limit; grid --channel\n"
    "micro grids them, and its --out FILE writes the line data with MICROLEVELLED (in CSV\n"
    "microlevelled) added, after LEVELLED when a level made them.\n"
    "  --cutoff METRES     the wavelength along the lines beyond which a streak is taken out\n"
    "                      (default ten line spacings)\n"
    "  --limit NT          the largest correction of a reading (default 5)\n";

constexpr const char* kUsageEnd =
    "  --out FILE          the levelled line data\n"
    "  --corrections FILE  the corrections of the lines, CSV, with the standard errors of each\n"
    "                      constant and drift, the hours its crossings span and its notes\n"
    "  --robust            lines, network: iteratively reweighted least squares with Huber's\n"
    "                      weights, 1 up to 3 x 1.4826 x MAD of the residuals, beyond it the\n"
    "                      threshold over |residual|; the report lists the crossings "
    "down-weighted\n"
    "  --exclude-beyond-tolerance  leaves the crossings beyond the tolerance out of the fit and\n"
    "                      counts them\n"
    "  --exclude FILE      leaves out the crossings a CSV control,survey,x,y lists (the two\n"
    "                      lines and where they cross): a crossing of those lines within 1 m\n"
    "                      of the position, as if the crossings had not held it; the report\n"
    "                      lists them and the rows that matched none\n"
    "  --hold PATTERN[,PATTERN]  lines, network: the lines whose name matches a pattern (*, ?,\n"
    "                      [...]) keep their readings; their part takes its level from them\n"
    "  --damping LAMBDA    network: adds LAMBDA (h^2) times the sum of the squared drifts\n"
    "                      (nT/h) to the sum of the squared mis-ties (default 0: the plain least\n"
    "                      squares, the directions the crossings leave open set to 0)\n"
    "  --base FILE         base, compare: the base station's record, CSV with a header or rows\n"
    "                      of blank-separated columns (\"/\" comments, one naming the columns);\n"
    "                      its times in the forms of line data\n"
    "  --base-columns time=NAME,field=NAME  its columns, by name or 1-based position (default\n"
    "                      time and field; without names the first two)\n"
    "  --base-channel NAME base, compare: a diurnal channel of the line data as the record\n"
    "  --base-datum VALUE  the level taken off the record, nT (default: its mean)\n"
    "  --base-gap SECONDS  a longer stretch of the record without a reading is a gap: the\n"
    "                      readings taken in it keep their values (default 300)\n"
    "write and clear keep the crossings table they replace as Cross.bak beside it; restore\n"
    "swaps Cross.dbf and Cross.bak (so a second restore undoes it) and tells both counts.\n"
    "At the end, or at the first error, the report area goes to stdout, one line a line. An error\n"
    "prints the error box's text to stderr and exits with status 1. A message that the window\n"
    "would show in a box goes to stderr. The decimal separator comes from the locale.\n";

// The commands of BatchCommands() in their order, each with its FILE and its options, separated
// by " |", as many to a line as fit in 96 columns.
std::string CommandList() {
    // The width counts the indent and the " |" after an item, but not the line end.
    constexpr std::size_t kWidth = 96;
    constexpr std::string_view kIndent = "  ";
    const auto& commands = BatchCommands();
    std::string text;
    // The line starts as the bare indent, so a size above that of kIndent is the test used below
    // for "this line already holds an item".
    std::string line(kIndent);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const BatchCommand& command = commands[i];
        std::string item = command.name;
        if (!command.synopsis.empty()) {
            // A synopsis replaces the whole item, so it has to spell out the name and any FILE or
            // options itself.
            item = command.synopsis;
        } else {
            if (command.takesFile) item += " FILE";
            if (!command.options.empty()) {
                // The heading of the options is the command's own name in capitals: a command
                // "cross" with a FILE and options is listed as "cross FILE [CROSS OPTIONS]". The
                // cast to unsigned char is needed because std::toupper is undefined for negative
                // char values.
                std::string upper = command.name;
                for (char& ch : upper)
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                item += " [" + upper + " OPTIONS]";
            }
        }
        // Added before the width is tested, so the separator can't push a line past the limit. The
        // last command gets none.
        if (i + 1 < commands.size()) item += " |";
        // The 1 is the blank between two items. With 90 characters in the line and an item of 7,
        // 90 + 1 + 7 = 98 is over 96, so the item opens a new line. An item too long for any line
        // is still placed, alone on its own, because an empty line is not ended here.
        if (line.size() > kIndent.size() && line.size() + 1 + item.size() > kWidth) {
            text += line + '\n';
            line = kIndent;
        } else if (line.size() > kIndent.size()) {
            line += ' ';
        }
        line += item;
    }
    // The loop ends a line only when the next item does not fit, so the last line is still pending
    // here.
    return text + line + '\n';
}

// `text` broken at blanks into lines of at most `width` characters, each line ended.
std::string Wrapped(const std::string& text, std::size_t width) {
    std::string wrapped;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.size();
        // A rest that fits is taken whole, with stop at the end of the text. Lengths are in bytes.
        if (stop - start > width) {
            // The search starts at start + width itself, because a blank there is dropped and the
            // line before it is exactly `width` long. With width 10, "alpha beta gamma" has a
            // blank at 10: the first line is "alpha beta", the next starts at 11 with "gamma".
            stop = text.rfind(' ', start + width);
            // No blank inside this line: rfind found none, or only one that belongs to a line
            // already written. The word is then kept whole, up to the next blank or the end of the
            // text, and its line is longer than `width`.
            if (stop == std::string::npos || stop < start) stop = text.find(' ', start + width);
            if (stop == std::string::npos) stop = text.size();
        }
        wrapped.append(text, start, stop - start);
        wrapped += '\n';
        // Steps over the blank at the break. After the last piece this is one past the end of the
        // text, which ends the loop.
        start = stop + 1;
    }
    return wrapped;
}

std::string Usage() {
    constexpr std::size_t kParagraphWidth = 90;
    // Only this paragraph is wrapped by code, as its length depends on what
    // LineDataFormatsDescription returns. kLineDataRules begins with a full stop because it ends
    // the sentence begun here.
    const std::string lineData =
        "runs a survey end to end. FILE is " + LineDataFormatsDescription() + kLineDataRules;
    return kUsageHead + CommandList() + kUsageCross + Wrapped(lineData, kParagraphWidth) +
           kUsageTail + LevelModelOption() + kUsageEnd;
}

// Each message goes out in one write: standard error writes every insertion at once, and a
// survey may flag thousands of crossings.
class StreamNotifier : public Notifier {
public:
    // Keeps a reference only, so the stream has to outlive the notifier. RunBatch passes the
    // caller's error stream, which does.
    explicit StreamNotifier(std::ostream& err) : err_(err) {}
    // The + binds tighter than <<, so text and line end are joined first and inserted as one
    // string. Writing << '\n' instead would make it two writes.
    void Message(const std::string& text) override { err_ << text + '\n'; }
    void CrossingMessage(const std::string& text, const std::string& crossing) override {
        err_ << text + ": " + crossing + '\n';
    }

private:
    std::ostream& err_;
};

// The match is exact, case included. The pointer leads into the list that BatchCommands() returns
// by reference, and the steps of the plan keep it until they run, so that list must not be rebuilt
// or changed during a run. Returns null for an unknown name.
const BatchCommand* FindCommand(const std::string& name) {
    for (const auto& command : BatchCommands())
        if (command.name == name) return &command;
    return nullptr;
}

// One command to run, with its arguments. `command` is not null in a plan's steps, as
// ReadArguments turns an unknown name into an error before it makes a step, and RunSteps relies on
// that.
struct Step {
    const BatchCommand* command;
    BatchArguments arguments;
};

// An option found here uses up the argument after it as its value; a name found by TakesFlag does
// not. ReadArguments needs both to know where a command's arguments end.
bool TakesOption(const BatchCommand& command, const std::string& name) {
    return std::find(command.options.begin(), command.options.end(), name) != command.options.end();
}

bool TakesFlag(const BatchCommand& command, const std::string& name) {
    return std::find(command.flags.begin(), command.flags.end(), name) != command.flags.end();
}

// The flush puts the report out before RunSteps writes a failure to the error stream, so the two
// appear in that order when both go to one terminal.
void PrintReport(const ReportLines& report, std::ostream& out) {
    for (std::size_t i = 0; i < report.Count(); ++i) out << report.Line(i) << '\n';
    out.flush();
}

// Prints the reason first and the whole usage text after it, and returns the exit status for wrong
// arguments so that the caller can return it directly.
int UsageError(std::ostream& err, const std::string& what) {
    err << "kraneol-batch: " << what << "\n" << Usage();
    return 2;
}

// What the arguments ask for.
struct BatchPlan {
    // Empty until --db is read. RunBatch takes empty to mean the default directory, which is why
    // ReadArguments refuses an empty --db value.
    std::filesystem::path directory;
    std::string variation = "18";
    TextLanguage language = TextLanguage::Russian;
    std::vector<Step> steps;
    // When set, the other fields hold only what stood before --help, and RunBatch prints the usage
    // text without using them.
    bool help = false;
};

// Reads the arguments into `plan`; on a wrong one, returns the text of the usage error.
std::optional<std::string> ReadArguments(const std::vector<std::string>& args, BatchPlan& plan) {
    // At the top of each pass, i is at a global option or a command. The body moves i on over the
    // values it takes, so a value is not read as a command.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Recognised only where a command or global option may stand: after --db it is the
        // folder's name, and after a command that takes a FILE it is the file. It ends the
        // reading, so later arguments go unchecked, but a mistake before it is reported instead.
        if (arg == "--help" || arg == "-h") {
            plan.help = true;
            return std::nullopt;
        }
        // Global options may also stand between or after commands. They still apply to the whole
        // run, since nothing runs until all arguments are read, and of a repeated one the last
        // counts.
        if (arg == "--db" || arg == "--variation" || arg == "--lang") {
            if (i + 1 >= args.size()) return arg + " needs a value";
            // `arg` was bound before the increment and still refers to the option's name, while
            // `value` refers to the argument after it.
            const std::string& value = args[++i];
            if (arg == "--db") {
                // An empty name would quietly be the program's own folder.
                if (value.empty()) return std::string("--db needs the name of a folder");
                plan.directory = PathFromText(value);
            } else if (arg == "--variation") {
                plan.variation = value;
            } else if (const auto language = LanguageOfOption(value)) {
                plan.language = *language;
            } else {
                return "--lang takes ru or en, not '" + value + "'";
            }
            continue;
        }
        const BatchCommand* command = FindCommand(arg);
        if (command == nullptr) return "unknown command '" + arg + "'";
        Step step{command, {}};
        if (command->takesFile) {
            if (i + 1 >= args.size()) return arg + " needs a FILE";
            step.arguments.file = args[++i];
        }
        // Looks one argument ahead and stops at the first that this command does not list. That
        // argument goes back to the outer loop, where it has to be a global option or a command,
        // so a misspelt option is reported as an unknown command.
        while (i + 1 < args.size() &&
               (TakesOption(*command, args[i + 1]) || TakesFlag(*command, args[i + 1]))) {
            // A flag is stored with an empty value to fit the same list of pairs. Flags are tested
            // first, so a name in both lists would count as a flag.
            if (TakesFlag(*command, args[i + 1])) {
                step.arguments.options.emplace_back(args[++i], std::string());
                continue;
            }
            if (i + 2 >= args.size()) return args[i + 1] + " needs a value";
            // The value is taken as it stands, even if it looks like an option, and repeated
            // options are all kept in order. For "cross a.xyz --sheet A", i is 1 at the FILE, the
            // name is argument 2 and the value argument 3, where i then stands.
            step.arguments.options.emplace_back(args[i + 1], args[i + 2]);
            i += 2;
        }
        plan.steps.push_back(std::move(step));
    }
    // Global options alone are an error too, as they ask for nothing to be done.
    if (plan.steps.empty()) return std::string("no command given");
    return std::nullopt;
}

// The error box's text, then where the failure was: the window puts its cursor on the line that
// failed and leaves the failing crossing current; here the user gets their numbers.
void PrintFailure(const CommandOutcome& outcome, std::ostream& err) {
    // Needs an outcome whose `failure` is set, as it is dereferenced unchecked. RunSteps calls
    // this only when the outcome is not Done().
    err << ErrorBoxText(*outcome.failure) << '\n';
    if (outcome.failingLine)
        err << "kraneol-batch: the failing line is line " << *outcome.failingLine + 1
            << " of the report area\n";
    if (const auto& crossing = outcome.failingCrossing)
        err << "kraneol-batch: the failing crossing is record " << crossing->position
            << " (control line " << crossing->controlLine << ", survey line "
            << crossing->surveyLine << ")\n";
}

// Opens the tables and runs the steps in order, each as the window runs a command; at the end, or
// at the first failure, the report area goes to `out`. Returns the exit status.
int RunSteps(const std::vector<Step>& steps, BatchRun& run, std::ostream& out, std::ostream& err) {
    SurveySession& session = run.session;
    // Opening the tables goes through RunCommand like a step, so a failure there becomes an
    // outcome of the same kind. The loop then runs no step, and the failure is reported below like
    // that of a command.
    CommandOutcome outcome =
        RunCommand(session, Progress::None(), [&](Progress&) { session.tables.OpenAll(); });
    // The outcome is tested before each step, so the steps after a failed one are skipped and
    // `outcome` still holds the first failure when the loop ends.
    for (auto step = steps.begin(); step != steps.end() && outcome.Done(); ++step) {
        outcome = RunCommand(session, Progress::None(),
                             [&](Progress&) { step->command->run(run, step->arguments); });
    }
    // Printed on success and failure alike, so the lines put there by the commands before the
    // failure are not lost.
    PrintReport(session.report, out);
    if (outcome.Done()) return 0;
    PrintFailure(outcome, err);
    return 1;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BatchPlan plan;
    // Help and wrong arguments return before any folder is created or table opened.
    if (const auto wrong = ReadArguments(args, plan)) return UsageError(err, *wrong);
    if (plan.help) {
        out << Usage();
        return 0;
    }
    if (plan.directory.empty()) plan.directory = DefaultDatabaseDirectory();
    // Stays in scope to the end of the function, so the directory check, the steps and the closing
    // of the tables all run under the chosen language.
    const ScopedTextLanguage language(plan.language);

    const NumberFormat format = LocaleNumberFormat();
    StreamNotifier notifier(err);
    try {
        // Has to come before the session, whose tables are opened in this folder. There is no
        // report area yet, so a failure prints its text and nothing else.
        EnsureDatabaseDirectory(plan.directory);
    } catch (const std::exception& e) {
        err << ErrorBoxText(e.what()) << '\n';
        return 1;
    }
    SurveySession session(plan.directory);
    // The variation and the number format are set before RunSteps, which opens the tables and runs
    // the first command, so every step sees the same settings.
    session.regionVariation = plan.variation;
    session.tables.SetNumberFormat(format);
    BatchRun run{session, notifier};
    int status = RunSteps(plan.steps, run, out, err);
    // The tables are closed after a failed run as well. An error here turns a successful run into
    // status 1, but its text is printed only if no step failed, so that the first error remains
    // the one the user reads.
    try {
        session.tables.CloseAll();
    } catch (const std::exception& e) {
        if (status == 0) err << ErrorBoxText(e.what()) << '\n';
        status = 1;
    }
    return status;
}

}  // namespace kraneol
