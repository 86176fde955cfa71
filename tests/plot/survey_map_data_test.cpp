// The map's crossings matched to those found anew after the levelling.
#include "plot/survey_map_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kraneol::test {
namespace {

// Five survey lines north-south at x = 0, 100, ..., 400 reading 50000 - 10 k nT, one control
// line east-west reading 50000: mis-ties 0, 10, 20, 30 and 40 nT.
std::shared_ptr<const LineSurvey> FiveCrossings() {
    auto survey = std::make_shared<LineSurvey>();
    LineData& data = survey->data;
    for (int k = 0; k < 5; ++k) {
        const std::size_t begin = data.points.size();
        data.points.push_back({100.0 * k, -300, 3600.0 * k, 50000 - 10.0 * k});
        data.points.push_back({100.0 * k, 300, 3600.0 * k + 100, 50000 - 10.0 * k});
        data.lines.push_back({k + 1, false, begin, data.points.size()});
    }
    data.points.push_back({-100, 0, 30000, 50000});
    data.points.push_back({500, 0, 30600, 50000});
    data.lines.push_back({900, true, 10, 12});
    survey->crossings = FindCrossings(data).crossings;
    return survey;
}

// Each crossing takes the mis-tie after of the crossing found anew at its own place; one that the
// levelled data lost has none, wherever it lies among them.
TEST(SurveyMapData, ALostCrossingHasNoMisTieAfterWhereverItLies) {
    const std::shared_ptr<const LineSurvey> survey = FiveCrossings();
    ASSERT_EQ(survey->crossings.size(), 5u);
    for (std::size_t lost = 0; lost < 5; ++lost) {
        SCOPED_TRACE("lost " + std::to_string(lost));
        std::vector<Crossing> levelled;
        for (std::size_t k = 0; k < 5; ++k) {
            if (k == lost) continue;
            Crossing c = survey->crossings[k];
            c.survey.reading += 1.5 * static_cast<double>(k) + 1;  // after: before - 1.5 k - 1
            levelled.push_back(c);
        }
        const SurveyMapData data = CollectSurveyMapData(survey, &levelled, 54);
        ASSERT_EQ(data.crossings.size(), 5u);
        EXPECT_TRUE(data.levelled);
        for (std::size_t k = 0; k < 5; ++k) {
            const MapCrossing& c = data.crossings[k];
            EXPECT_DOUBLE_EQ(c.before, 10.0 * static_cast<double>(k)) << k;
            if (k == lost)
                EXPECT_TRUE(std::isnan(c.after)) << k << ": " << c.after;
            else
                EXPECT_DOUBLE_EQ(c.after, c.before - 1.5 * static_cast<double>(k) - 1) << k;
        }
    }
}

// Line data without a time channel give the map no time to show, the mis-ties all the same.
TEST(SurveyMapData, CrossingsOfUntimedLineDataHaveNoTime) {
    auto untimed = std::make_shared<LineSurvey>(*FiveCrossings());
    for (LinePoint& point : untimed->data.points) point.time = 0;
    untimed->data.timed = false;
    untimed->crossings = FindCrossings(untimed->data).crossings;
    const SurveyMapData timed = CollectSurveyMapData(FiveCrossings(), nullptr, 54);
    const SurveyMapData data = CollectSurveyMapData(untimed, nullptr, 54);
    ASSERT_EQ(data.crossings.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_TRUE(std::isnan(data.crossings[k].controlTime)) << k;
        EXPECT_TRUE(std::isnan(data.crossings[k].surveyTime)) << k;
        EXPECT_FALSE(std::isnan(timed.crossings[k].controlTime)) << k;
        EXPECT_DOUBLE_EQ(data.crossings[k].before, timed.crossings[k].before) << k;
    }
}

}  // namespace
}  // namespace kraneol::test
