#pragma once

#include <filesystem>
#include <string>

#include "hour_lists.h"
#include "report_lines.h"
#include "survey_tables.h"

namespace kraneol {

// What the commands of one sitting share, whichever front end runs them: the tables of the
// database directory, the report area's lines, the 24 hour lists, the text of the region
// variation entry and the number format (held by the tables: SurveyTables::SetNumberFormat). The
// results that a command leaves for later ones (the line data and crossings, the last correction
// run, the last levelling) are of the layers above; the session that the front ends hold,
// SurveySession (levelling/survey_session.h), is this one with those results and the rule of what
// each command clears. Every command that needs only what is here takes a Session.
struct Session {
    explicit Session(const std::filesystem::path& databaseDirectory) : tables(databaseDirectory) {}

    SurveyTables tables;
    ReportLines report;
    HourLists hours;
    // As the user typed it; each command that needs the value reads it afresh.
    std::string regionVariation = "18";
};

}  // namespace kraneol
