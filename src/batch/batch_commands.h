#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "data/hour_lists.h"
#include "data/notifier.h"
#include "data/report_lines.h"
#include "data/survey_tables.h"

namespace kraneol {

// What the commands of one kraneol-batch run share, as the main window's commands share its
// tables, report area, entry and hour lists.
struct BatchSession {
    SurveyTables& tables;
    ReportLines& report;
    HourLists& hours;
    std::string regionVariation;
    Notifier& notifier;
};

struct BatchCommand {
    std::string name;
    bool takesFile;  // followed by a FILE argument
    std::function<void(BatchSession&, const std::string& file)> run;
};

// The commands kraneol-batch knows, in the order the usage text lists them.
const std::vector<BatchCommand>& BatchCommands();

}  // namespace kraneol
