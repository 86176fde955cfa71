#pragma once

#include <string>

#include "dbf/dbf.h"
#include "line_names/line_names.h"
#include "survey_tables.h"

namespace kraneol {

// The names of the lines of the crossings table: those of the names file beside it
// (kLineNamesFile, written by "Записать в БД"); none when it is missing or damaged.
LineNames CrossingsTableLineNames(const SurveyTables& tables);

// The text of a line field (KG, GALS) of the current record: the line's name where `names` gives
// one, otherwise the field's own text.
std::string LineFieldText(Field& field, const LineNames& names);

}  // namespace kraneol
