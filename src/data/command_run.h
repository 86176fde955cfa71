#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "progress.h"
#include "session.h"

namespace kraneol {

// The crossing at which a command failed: its position in Cross.dbf (from 1) and its control and
// survey line as the grid shows them.
struct FailingCrossing {
    int position = 0;
    std::string controlLine;
    std::string surveyLine;
    friend bool operator==(const FailingCrossing&, const FailingCrossing&) = default;
};

// How a command ended, for a front end to show: done, stopped by the user, or failed with the
// message of the error box (a failure of the clean-up after it added) and, when the failure
// says so, the line of the report area or the crossing where it happened.
struct CommandOutcome {
    bool cancelled = false;
    std::optional<std::string> failure;
    std::optional<std::size_t> failingLine;  // 0-based
    std::optional<FailingCrossing> failingCrossing;

    bool Done() const { return !cancelled && !failure; }
};

// Runs one command on `session` as every front end runs one:
// 1. a record the user left in edit or insert mode in Cross.dbf is stored (when a field was set)
//    or dropped, as the command's first move would;
// 2. `command` runs with `progress`, its loops on every core taking only the cores that other
//    programs leave idle (IdleCoresOnly), and the tables are made whole on disk;
// 3. after a failure or a stop, the pending records the command left are dropped and the tables
//    made whole again; a failure of that clean-up is added to the failure's message (or is the
//    failure, after a stop);
// 4. after a stop, the report lines are again what they were before the command, so that no
//    part of a report passes for the whole; the tables stay as after a failure.
// A command run with Progress::None() cannot be stopped: no copy of the report lines is kept
// for it. Every std::exception ends in the outcome; ImportLineError gives the failing line and
// CrossingError the failing crossing.
CommandOutcome RunCommand(Session& session, Progress& progress,
                          const std::function<void(Progress&)>& command);

}  // namespace kraneol
