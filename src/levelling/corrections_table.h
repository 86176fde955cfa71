#pragma once

#include <string>
#include <vector>

#include "levelling.h"

namespace kraneol {

// The corrections table of `levelling` (CSV, CRLF line ends): a header row, then one row per
// line of `lines` (parallel to levelling.lines): its name (LineName of `names`, quoted as CSV
// quotes a field when it must), kind, the method and model, its
// constant and drift (empty for the hourly method), crossings, the rms of its mis-ties after
// (empty without crossings), its reference time, the standard errors of its constant and drift,
// the hours its crossings span (each empty when not known) and its notes (the words of
// LineNotes(), separated by ";"), each number in its shortest exact text.
std::string CorrectionsTable(const std::vector<LevellingLine>& lines, const Levelling& levelling,
                             const LineNames& names = {});

}  // namespace kraneol
