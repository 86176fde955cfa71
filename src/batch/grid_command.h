#pragma once

#include "batch_commands.h"

namespace kraneol {

// "grid [--channel field|levelled] [--cell M] [--tension T] [--blank M|none] [--out FILE]
// [--format NAME] [--picture FILE] [--view both|after|difference]": the line data of the last
// cross of this run gridded (GridSurvey), written as a grid file (WriteGridFile) and drawn
// (LevellingGridPicture); the report area gets the grid's figures. The channel is the levelled
// field when the run has a level of those line data, the field as read otherwise.
void RunGridCommand(BatchRun& r, const BatchArguments& arguments);

// "level micro [--cutoff METRES] [--limit NT]": the streaks left along the lines of the last
// cross's line data taken out (MicroLevel) of their levelled readings (after a level of them) or
// of the field as read, for "grid --channel micro"; the report area gets the correction's
// figures.
void RunMicroLevelCommand(BatchRun& r, const BatchArguments& arguments);

}  // namespace kraneol
