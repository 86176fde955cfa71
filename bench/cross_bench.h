#pragma once

#include <filesystem>
#include <vector>

#include "command_timer.h"

namespace kraneol::bench {

// Times `kraneol-batch cross` in-process on a line data file, beside what merely reading the file
// and converting its numbers takes. Rows:
//   "read+convert"  the file read in blocks and every number of it converted into one array of
//                   doubles: the least that any program that finds crossings must do first;
//   "read lines"    the line data reader alone (ReadLineData);
//   "read gdf2"     the same survey written as ASEG-GDF2 (fixed-width records), read alone;
//   "copy points"   a copy of the points, as longitude and latitude;
//   "copy+project"  the copy and its projection to the UTM zone (ProjectLineData): the
//                   projection costs the difference of the two;
//   "find"          the crossing finder alone, on the points read (FindCrossings);
//   "cross"         the whole command: read, find the crossings, write the crossing lines into
//                   the report area (FindCrossingLines).
// Raises kraneol::Error or std::runtime_error when a step fails or does not do its work.
std::vector<Measurement> RunCrossBench(const std::filesystem::path& lineData, int runs);

}  // namespace kraneol::bench
