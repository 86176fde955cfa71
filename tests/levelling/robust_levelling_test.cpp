// The robust fit: planted blunders at a few crossings pull the plain least squares over the whole
// network, and Huber's reweighting leaves them out nearly as if they were not there.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "levelling/levelling.h"

namespace kraneol {
namespace {

struct PlantedSurvey {
    LevellingNetwork network;
    std::vector<double> offsets;  // per line, less the controls' mean
    std::vector<std::size_t> blunders;
};

// Five controls across thirty survey lines, offsets of 10 nT (none on the controls unless
// `controlOffsets`), noise of 0.5 nT, and at `blunders` crossings a reading spike or a crossing
// with the wrong line (a mis-tie of 40 to 120 nT).
PlantedSurvey Planted(std::uint32_t seed, std::size_t blunders, bool controlOffsets = true) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0, 1);
    std::uniform_real_distribution<double> spike(40, 120);
    PlantedSurvey s;
    for (int c = 0; c < 5; ++c) s.network.lines.push_back({100 + c, true, 0});
    for (int l = 0; l < 30; ++l) s.network.lines.push_back({l + 1, false, 0});
    for (std::size_t line = 0; line < s.network.lines.size(); ++line)
        s.offsets.push_back(controlOffsets || line >= 5 ? 10 * normal(random) : 0);
    double mean = 0;
    for (int c = 0; c < 5; ++c) mean += s.offsets[static_cast<std::size_t>(c)] / 5;
    for (double& offset : s.offsets) offset -= mean;
    for (std::size_t c = 0; c < 5; ++c)
        for (std::size_t l = 5; l < 35; ++l) {
            const double error = s.offsets[c] - s.offsets[l] + 0.5 * normal(random);
            s.network.ties.push_back({c, l, 36000, 36000, 10, 10, 50000 + error, 50000});
        }
    for (std::size_t b = 0; b < blunders; ++b) {
        const std::size_t at = (b * 37 + 11) % s.network.ties.size();
        s.network.ties[at].surveyReading -= (b % 2 == 0 ? 1 : -1) * spike(random);
        s.blunders.push_back(at);
    }
    return s;
}

double OffsetError(const PlantedSurvey& s, const Levelling& levelling) {
    double squares = 0;
    for (std::size_t line = 0; line < s.offsets.size(); ++line)
        squares += std::pow(levelling.lines[line].Constant() - s.offsets[line], 2);
    return std::sqrt(squares / static_cast<double>(s.offsets.size()));
}

TEST(RobustLevelling, PlantedBlundersPullThePlainFitAndNotTheRobustOne) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        LevellingOptions robust;
        robust.robust = true;
        for (const LevellingMethod method : {LevellingMethod::Network, LevellingMethod::Lines}) {
            SCOPED_TRACE(std::string(MethodName(method)));
            // The lines method holds the controls: they are clean here.
            const bool controlOffsets = method == LevellingMethod::Network;
            const PlantedSurvey clean = Planted(seed, 0, controlOffsets);
            const PlantedSurvey planted = Planted(seed, 6, controlOffsets);
            const auto level = [&](const PlantedSurvey& s, const LevellingOptions& options) {
                return LevelNetwork(s.network, method, LevellingModel::Constant, nullptr, options);
            };
            const double cleanError = OffsetError(clean, level(clean, {}));
            const double plainError = OffsetError(planted, level(planted, {}));
            const Levelling robustFit = level(planted, robust);
            const double robustError = OffsetError(planted, robustFit);
            EXPECT_GT(plainError, 4 * robustError);
            EXPECT_LT(robustError, 1.5 * cleanError + 0.05);
            ASSERT_EQ(robustFit.weights.size(), planted.network.ties.size());
            for (const std::size_t at : planted.blunders) EXPECT_LT(robustFit.weights[at], 0.1);
            std::size_t downWeighted = 0;
            for (const double weight : robustFit.weights) downWeighted += weight < 1;
            EXPECT_LT(downWeighted, planted.blunders.size() + 10);
            EXPECT_GT(robustFit.robustSpread, 0.2);
            EXPECT_LT(robustFit.robustSpread, 1.0);
        }
    }
}

// Without blunders the robust fit is the plain one but for the few crossings beyond 3 spreads.
TEST(RobustLevelling, WithoutBlundersItIsNearlyThePlainFit) {
    const PlantedSurvey clean = Planted(4, 0);
    LevellingOptions robust;
    robust.robust = true;
    const Levelling plain =
        LevelNetwork(clean.network, LevellingMethod::Network, LevellingModel::Constant, nullptr);
    const Levelling fit = LevelNetwork(clean.network, LevellingMethod::Network,
                                       LevellingModel::Constant, nullptr, robust);
    for (std::size_t line = 0; line < clean.offsets.size(); ++line)
        EXPECT_NEAR(fit.lines[line].Constant(), plain.lines[line].Constant(), 0.1);
}

}  // namespace
}  // namespace kraneol
