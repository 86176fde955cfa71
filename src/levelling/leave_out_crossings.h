#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exchange/left_out_crossings.h"
#include "levelling_network.h"

namespace kraneol {

// The survey workspace and `kraneol-batch level --exclude` share these names: keep them stable.

// The name of a line of `network` as the user sees it and as a list of left-out crossings names
// it. The one place the names are compared through.
std::string LineName(const LevellingNetwork& network, const LevellingLine& line);

// A network with the crossings a list leaves out taken away.
struct LeftOutCrossings {
    LevellingNetwork kept;             // every line of the network, the crossings not left out
    std::vector<std::size_t> leftOut;  // the indices of the ties left out, in the network's order
    std::vector<LeftOutCrossing> notMatched;  // the entries that match no tie, in their order
};

// A tie is left out when an entry of `list` names its control and survey line (LineName) and
// lies within kLeftOutDistance of its position; a tie without a position (of the crossings
// table) matches none. One entry leaves out every tie it matches.
LeftOutCrossings LeaveOutCrossings(const LevellingNetwork& network,
                                   const std::vector<LeftOutCrossing>& list);

}  // namespace kraneol
