/*
 * Removes listed crossings from a network. The two line names of an entry are first turned into
 * line indices, the indices select a run of ties sorted by their pair of lines, and the position
 * then decides within that run. Matches are only marked at first, so that the kept ties and the
 * left-out indices both come out in the network's own order, whatever the order of the list.
 */
#include "leave_out_crossings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace kraneol {

std::string LineName(const LevellingNetwork& network, const LevellingLine& line) {
    return LineName(network.names, line.number);
}

LeftOutCrossings LeaveOutCrossings(const LevellingNetwork& network,
                                   const std::vector<LeftOutCrossing>& list) {
    LeftOutCrossings result;
    result.kept.lines = network.lines;
    if (list.empty()) {
        result.kept.ties = network.ties;
        return result;
    }
    // The lines by their role and name, and the ties sorted by their pair of lines: a list costs
    // its length times the log of the crossings, and the names are formed once a line.
    std::map<std::pair<bool, std::string>, std::size_t> lineNamed;
    for (std::size_t line = 0; line < network.lines.size(); ++line)
        lineNamed.emplace(
            std::pair{network.lines[line].control, LineName(network, network.lines[line])}, line);
    const auto pairOf = [&](std::size_t t) {
        return std::pair{network.ties[t].controlLine, network.ties[t].surveyLine};
    };
    std::vector<std::size_t> byPair(network.ties.size());
    for (std::size_t t = 0; t < byPair.size(); ++t) byPair[t] = t;
    std::sort(byPair.begin(), byPair.end(),
              [&](std::size_t a, std::size_t b) { return pairOf(a) < pairOf(b); });

    // Marks rather than a list of indices: a tie matched by two entries is still left out once.
    std::vector<bool> out(network.ties.size(), false);
    for (const LeftOutCrossing& entry : list) {
        bool matched = false;
        const auto control = lineNamed.find({true, entry.control});
        const auto survey = lineNamed.find({false, entry.survey});
        if (control != lineNamed.end() && survey != lineNamed.end()) {
            const std::pair lines{control->second, survey->second};
            // The first tie of the pair, if there is one. With pairs (0,3), (1,2), (1,2), (2,3)
            // and the key (1,2) the walk below starts at the second and stops at the fourth.
            auto t = std::lower_bound(
                byPair.begin(), byPair.end(), lines,
                [&](std::size_t tie, const auto& key) { return pairOf(tie) < key; });
            for (; t != byPair.end() && pairOf(*t) == lines; ++t) {
                const MisTie& tie = network.ties[*t];
                // A position of NaN makes this comparison false, so such a tie stays in.
                if (std::hypot(tie.x - entry.x, tie.y - entry.y) <= kLeftOutDistance) {
                    out[*t] = true;
                    matched = true;
                }
            }
        }
        if (!matched) result.notMatched.push_back(entry);
    }
    for (std::size_t t = 0; t < network.ties.size(); ++t) {
        if (out[t])
            result.leftOut.push_back(t);
        else
            result.kept.ties.push_back(network.ties[t]);
    }
    return result;
}

}  // namespace kraneol
