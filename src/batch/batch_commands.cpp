#include "batch_commands.h"

#include "checks/control_line_report.h"
#include "checks/crossing_differences.h"
#include "correction/variation_correction.h"
#include "exchange/import_lines.h"
#include "exchange/load_text.h"
#include "exchange/save_report.h"

namespace kraneol {

const std::vector<BatchCommand>& BatchCommands() {
    static const std::vector<BatchCommand> commands = {
        {"open", true,
         [](BatchSession& s, const std::string& file) { LoadCrossingLines(file, s.report); }},
        {"write", false,
         [](BatchSession& s, const std::string&) { WriteCrossingLines(s.report, s.tables); }},
        {"differences", false,
         [](BatchSession& s, const std::string&) {
             CrossingDifferences(s.tables, s.regionVariation, s.notifier);
         }},
        {"report", false,
         [](BatchSession& s, const std::string&) { ControlLineReport(s.tables, s.report); }},
        {"correct", false,
         [](BatchSession& s, const std::string&) {
             VariationCorrection(s.tables, s.hours, s.report, s.regionVariation);
         }},
        {"save", true,
         [](BatchSession& s, const std::string& file) { SaveReport(s.report, file); }},
        {"clear", false, [](BatchSession& s, const std::string&) { ClearCrossings(s.tables); }},
    };
    return commands;
}

}  // namespace kraneol
