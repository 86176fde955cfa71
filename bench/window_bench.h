#pragma once

#include <vector>

#include "command_suite.h"

namespace kraneol::bench {

// The commands through the main window's handlers: import ("Открыть..." then "Записать в БД"),
// "РазностьМПЗ", "Отчет", "Расчет", "Save...", each followed by the handling of the events it
// left (the repaint of the grid and the report area). Builds its own QApplication from `argc`
// and `argv`, so call it once in a process; the platform should be offscreen. Every dialog
// answers at once: the open dialog gives the survey, the save dialog `database`/report.txt,
// questions Yes, and each flag message is only counted. An error box raises std::runtime_error
// with its text.
//
// Then, in the window only: "differences", "report" and "correct" again with no progress box
// (their rows end in kNoBoxSuffix); the first and the next key typed into the report area
// holding the listing of every crossing; the hour lists window and the plot window shown (and
// hidden) after "Расчет".
std::vector<Measurement> RunWindowBench(const BenchInput& input, int argc, char** argv);

}  // namespace kraneol::bench
