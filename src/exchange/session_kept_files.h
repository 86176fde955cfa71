#pragma once

#include <vector>

#include "data/output_target.h"
#include "data/session.h"

namespace kraneol {

// The files no output of a command of `session` may replace (CheckOutputTarget): the tables of
// its database directory, Cross.bak included, and its inputs, the line data of its last
// "Найти пересечения...".
std::vector<KeptFile> SessionKeptFiles(const Session& session);

}  // namespace kraneol
