#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/output_target.h"

namespace kraneol {

// The survey workspace and `kraneol-batch level --exclude` share these names (struct, constant,
// reader and writer): keep them stable.

// A crossing the user leaves out of a levelling: the two lines' names as the program shows them
// and where they cross, in the survey's plane coordinates.
struct LeftOutCrossing {
    std::string control;  // the control line's name
    std::string survey;   // the survey line's name
    double x = 0;
    double y = 0;

    bool operator==(const LeftOutCrossing&) const = default;
};

// A crossing of the two lines named is the one left out when it lies within this distance of the
// position given (in the units of the plane coordinates, metres for a projected survey).
inline constexpr double kLeftOutDistance = 1;

// Reads the list from a CSV file: a header row naming the columns control,survey,x,y (in that
// order, any letter case), then one row a crossing; names may be quoted ("" for a quote inside),
// numbers are written with "."; blank rows are skipped. Raises kraneol::Error "<file name>, line
// <n>: <what is wrong>" at the first fault, or "Cannot open file <full name>".
std::vector<LeftOutCrossing> ReadLeftOutCrossings(const std::filesystem::path& path);

// The text of the list as ReadLeftOutCrossings reads it: the header, then one row a crossing,
// each row ended by CR LF, positions as the shortest text that reads back exactly. A name is
// quoted when it holds a comma, a quote or a blank at either end. Raises kraneol::Error for a
// name with a line break or a position that is not finite, which no row can hold.
std::string LeftOutCrossingsText(const std::vector<LeftOutCrossing>& crossings);

// Writes LeftOutCrossingsText to `path` after CheckOutputTarget(path, kept), replacing the file
// only when whole (ReplacedTextFile): a failure leaves the old file as it was.
void WriteLeftOutCrossings(const std::vector<LeftOutCrossing>& crossings,
                           const std::filesystem::path& path, const std::vector<KeptFile>& kept);

}  // namespace kraneol
