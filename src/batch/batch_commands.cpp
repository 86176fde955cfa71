#include "batch_commands.h"

namespace kraneol {

const std::vector<BatchCommand>& BatchCommands() {
    static const std::vector<BatchCommand> commands = {
        {"clear", false, [](BatchSession& s, const std::string&) { ClearCrossings(s.tables); }},
    };
    return commands;
}

}  // namespace kraneol
