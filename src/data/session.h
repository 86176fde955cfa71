#pragma once

#include <filesystem>
#include <string>

#include "hour_lists.h"
#include "report_lines.h"
#include "survey_tables.h"

namespace kraneol {

// What the commands of one sitting share, whichever front end runs them: the tables of the
// database directory, the report area's lines, the 24 hour lists and the text of the region
// variation entry. The main window and kraneol-batch each hold one; the views only show it.
struct Session {
    explicit Session(const std::filesystem::path& databaseDirectory) : tables(databaseDirectory) {}

    SurveyTables tables;
    ReportLines report;
    HourLists hours;
    // As the user typed it; each command that needs the value reads it afresh.
    std::string regionVariation = "18";
};

}  // namespace kraneol
