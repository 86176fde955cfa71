#pragma once

#include <vector>

#include "data/output_target.h"
#include "data/session.h"

namespace kraneol {

struct LineSurvey;

// The files no output of a command of `session` may replace (CheckOutputTarget): the tables of
// its database directory, Cross.bak included, and its inputs, the line data of `survey` (its last
// "Найти пересечения...", when there is one).
std::vector<KeptFile> SessionKeptFiles(const Session& session, const LineSurvey* survey);

}  // namespace kraneol
