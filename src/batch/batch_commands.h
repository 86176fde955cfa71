#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/notifier.h"
#include "levelling/survey_session.h"

namespace kraneol {

// What the commands of one kraneol-batch run share: the session, as the main window's commands
// share the window's, and where their messages go.
struct BatchRun {
    SurveySession& session;
    Notifier& notifier;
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
    // The options that take no value (their value is empty).
    std::vector<std::string> flags = {};
};

// The commands kraneol-batch knows, in the order the usage text lists them (the usage text is
// built from this list).
const std::vector<BatchCommand>& BatchCommands();

// The number an option's value is when it is the whole of it and finite; none otherwise.
std::optional<double> NumberOption(const std::string& value);

// The usage text's line of "level --model": the models of the table of levelling models and the
// default of each method.
std::string LevelModelOption();

}  // namespace kraneol
