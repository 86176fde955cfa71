#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "hour_lists.h"
#include "report_lines.h"
#include "survey_tables.h"

namespace kraneol {

struct LineSurvey;
struct LevelledSurvey;

// What the commands of one sitting share, whichever front end runs them: the tables of the
// database directory, the report area's lines, the 24 hour lists, the text of the region
// variation entry and the number format (held by the tables: SurveyTables::SetNumberFormat). The
// main window and kraneol-batch each hold one; the views only show it.
struct Session {
    explicit Session(const std::filesystem::path& databaseDirectory) : tables(databaseDirectory) {}

    SurveyTables tables;
    ReportLines report;
    HourLists hours;
    // As the user typed it; each command that needs the value reads it afresh.
    std::string regionVariation = "18";
    // The line data and crossings of the last "Найти пересечения..." that completed, until the
    // next one replaces them; none before.
    std::shared_ptr<const LineSurvey> lineSurvey;
    // The crossings found anew after the last "Выровнять съёмку..." of a line survey that
    // completed; they belong to `lineSurvey` only while it is the survey they were levelled from
    // (LastLevelledCrossings).
    std::shared_ptr<const LevelledSurvey> levelledSurvey;
};

}  // namespace kraneol
