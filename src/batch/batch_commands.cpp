#include "batch_commands.h"

#include "correction/variation_correction.h"

namespace kraneol {

const std::vector<BatchCommand>& BatchCommands() {
    static const std::vector<BatchCommand> commands = {
        {"correct", false,
         [](BatchSession& s, const std::string&) {
             VariationCorrection(s.tables, s.hours, s.report, s.regionVariation);
         }},
        {"clear", false, [](BatchSession& s, const std::string&) { ClearCrossings(s.tables); }},
    };
    return commands;
}

}  // namespace kraneol
