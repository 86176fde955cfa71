#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "correction/correction_run.h"
#include "data/notifier.h"
#include "data/session.h"
#include "levelling/levelling.h"

namespace kraneol {

// What the commands of one kraneol-batch run share: the session, as the main window's commands
// share the window's, and where their messages go.
struct BatchRun {
    Session& session;
    Notifier& notifier;
    // The values of the last "correct" of this run that completed; none before one has, or
    // after one failed.
    std::optional<CorrectionRun> lastRun = std::nullopt;
    // The method and model of the last "level" of this run that completed, for the levelled
    // readings of "grid"; none before one has.
    std::optional<std::pair<LevellingMethod, LevellingModel>> lastLevel = std::nullopt;
    // The readings of the last "level micro" of this run that completed, and the line survey
    // they belong to.
    std::vector<double> microLevelled = {};
    std::weak_ptr<const LineSurvey> microSurvey = {};
};

// What follows a command's name: its FILE and its options with their values, as given.
struct BatchArguments {
    std::string file;
    std::vector<std::pair<std::string, std::string>> options;
};

struct BatchCommand {
    std::string name;
    bool takesFile;  // followed by a FILE argument
    std::function<void(BatchRun&, const BatchArguments& arguments)> run;
    // The options that may follow the command (after its FILE), each with one value.
    std::vector<std::string> options = {};
    // How the usage text lists the command where what follows its name is no file; empty: the
    // name, FILE and [NAME OPTIONS].
    std::string synopsis = {};
};

// The commands kraneol-batch knows, in the order the usage text lists them (the usage text is
// built from this list).
const std::vector<BatchCommand>& BatchCommands();

}  // namespace kraneol
