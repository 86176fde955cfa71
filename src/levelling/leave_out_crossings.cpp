#include "leave_out_crossings.h"

#include <cmath>
#include <map>
#include <utility>

namespace kraneol {

std::string LineName(const LevellingLine& line) { return std::to_string(line.number); }

LeftOutCrossings LeaveOutCrossings(const LevellingNetwork& network,
                                   const std::vector<LeftOutCrossing>& list) {
    // The ties of each pair of lines, so that a long list costs its length, not its length
    // times the crossings.
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> tiesOfPair;
    if (!list.empty())
        for (std::size_t t = 0; t < network.ties.size(); ++t) {
            const MisTie& tie = network.ties[t];
            tiesOfPair[{LineName(network.lines[tie.controlLine]),
                        LineName(network.lines[tie.surveyLine])}]
                .push_back(t);
        }
    std::vector<bool> out(network.ties.size(), false);
    LeftOutCrossings result;
    for (const LeftOutCrossing& entry : list) {
        bool matched = false;
        const auto pair = tiesOfPair.find({entry.control, entry.survey});
        if (pair != tiesOfPair.end())
            for (const std::size_t t : pair->second) {
                const MisTie& tie = network.ties[t];
                if (std::hypot(tie.x - entry.x, tie.y - entry.y) <= kLeftOutDistance) {
                    out[t] = true;
                    matched = true;
                }
            }
        if (!matched) result.notMatched.push_back(entry);
    }
    result.kept.lines = network.lines;
    for (std::size_t t = 0; t < network.ties.size(); ++t) {
        if (out[t])
            result.leftOut.push_back(t);
        else
            result.kept.ties.push_back(network.ties[t]);
    }
    return result;
}

}  // namespace kraneol
