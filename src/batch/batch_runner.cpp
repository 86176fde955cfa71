#include "batch_runner.h"

#include <ostream>
#include <utility>

#include "batch_commands.h"
#include "checks/crossing_differences.h"
#include "data/failure.h"
#include "data/number_text.h"
#include "data/path_text.h"
#include "exchange/import_lines.h"

namespace kraneol {
namespace {

constexpr const char* kUsage =
    "Usage: kraneol-batch [--db DIR] [--variation TEXT] COMMAND...\n"
    "Runs Kraneol's commands without the window.\n"
    "  --db DIR          the database directory (default: the program's own, created with empty\n"
    "                    tables when it does not exist)\n"
    "  --variation TEXT  the text of the region variation entry (default \"18\")\n"
    "commands, run in the order given, sharing one report area and one set of 24 hour lists:\n"
    "  open FILE | write | differences | report | correct | stats | plot FILE | save FILE | clear\n"
    "stats puts the crossing statistics by control line, before and after the last correction,\n"
    "into the report area (replacing it, as report does);\n"
    "plot FILE.png|FILE.svg draws the variation picture of a correct earlier in the same run.\n"
    "At the end, or at the first error, the report area goes to stdout, one line a line. An error\n"
    "prints the error box's text to stderr and exits with status 1. A message that the window\n"
    "would show in a box goes to stderr. The decimal separator comes from the locale.\n";

class StreamNotifier : public Notifier {
public:
    explicit StreamNotifier(std::ostream& err) : err_(err) {}
    void Message(const std::string& text) override { err_ << text << '\n'; }

private:
    std::ostream& err_;
};

const BatchCommand* FindCommand(const std::string& name) {
    for (const auto& command : BatchCommands())
        if (command.name == name) return &command;
    return nullptr;
}

struct Step {
    const BatchCommand* command;
    std::string file;
};

void PrintReport(const ReportLines& report, std::ostream& out) {
    for (std::size_t i = 0; i < report.Count(); ++i) out << report.Line(i) << '\n';
    out.flush();
}

int UsageError(std::ostream& err, const std::string& what) {
    err << "kraneol-batch: " << what << "\n" << kUsage;
    return 2;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path directory;
    std::string variation = "18";
    std::vector<Step> steps;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--db" || arg == "--variation") {
            if (i + 1 >= args.size()) return UsageError(err, arg + " needs a value");
            if (arg == "--db")
                directory = PathFromText(args[++i]);
            else
                variation = args[++i];
            continue;
        }
        const BatchCommand* command = FindCommand(arg);
        if (command == nullptr) return UsageError(err, "unknown command '" + arg + "'");
        Step step{command, {}};
        if (command->takesFile) {
            if (i + 1 >= args.size()) return UsageError(err, arg + " needs a FILE");
            step.file = args[++i];
        }
        steps.push_back(std::move(step));
    }
    if (steps.empty()) return UsageError(err, "no command given");
    if (directory.empty()) directory = DefaultDatabaseDirectory();

    SetDecimalSeparator(ReadLocaleDecimalSeparator());
    ReportLines report;
    HourLists hours;
    StreamNotifier notifier(err);
    try {
        EnsureDatabaseDirectory(directory);
    } catch (const std::exception& e) {
        err << ErrorBoxText(e.what()) << '\n';
        return 1;
    }
    SurveyTables tables(directory);
    BatchSession session{tables, report, hours, variation, notifier};
    int status = 0;
    try {
        tables.OpenAll();
        for (const auto& step : steps) {
            step.command->run(session, step.file);
            tables.Flush();
        }
    } catch (const std::exception& e) {
        // The clean-up may fail as well (a full disk refuses the last write too): its failure is
        // added to the message, and the tables keep what they last held complete.
        std::string message = e.what();
        try {
            tables.DropPending();
        } catch (const std::exception& cleanUp) {
            message = WithCleanUpFailure(message, cleanUp.what());
        }
        PrintReport(report, out);
        err << ErrorBoxText(message) << '\n';
        // The window puts its cursor on the line that failed; here the user gets its number.
        if (const auto* lineError = dynamic_cast<const ImportLineError*>(&e))
            err << "kraneol-batch: the failing line is line " << lineError->line() + 1
                << " of the report area\n";
        // The window leaves the failing crossing current; here the user gets where it is.
        if (const auto* crossing = dynamic_cast<const CrossingError*>(&e))
            err << "kraneol-batch: the failing crossing is record " << crossing->position()
                << " (control line " << crossing->controlLine() << ", survey line "
                << crossing->surveyLine() << ")\n";
        status = 1;
    }
    if (status == 0) PrintReport(report, out);
    try {
        tables.CloseAll();
    } catch (const std::exception& e) {
        if (status == 0) err << ErrorBoxText(e.what()) << '\n';
        status = 1;
    }
    return status;
}

}  // namespace kraneol
