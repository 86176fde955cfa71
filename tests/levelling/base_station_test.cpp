// The base station's record as the base method subtracts it: interpolation, datum, gaps, the day
// it is counted in, its hourly means, a channel of the line data as a record, and the method on
// small networks whose variation the record holds.
#include "levelling/base_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "levelling/levelling.h"
#include "mis_tie.h"
#include "test_support.h"

namespace kraneol {
namespace {

using test::ErrorMessageOf;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct VariationCase {
    const char* name;
    double time;
    std::optional<double> variation;
};

void PrintTo(const VariationCase& c, std::ostream* out) { *out << c.name; }

class BaseVariation : public ::testing::TestWithParam<VariationCase> {};

// Readings at 0, 100, 200 and 1000 s of 10, 20, 40 and 50 nT, the datum given as 0 and gaps over
// 300 s: 200 .. 1000 is a gap.
BaseStation Record(std::optional<double> datum = 0) {
    return BaseStation("base.csv", {{0, 100, 200, 1000}, {10, 20, 40, 50}}, datum, 300);
}

TEST_P(BaseVariation, IsInterpolatedWithinTheRecordAndNoneElsewhere) {
    const VariationCase& c = GetParam();
    const auto variation = Record().VariationAt(c.time);
    ASSERT_EQ(variation.has_value(), c.variation.has_value());
    if (c.variation) {
        EXPECT_DOUBLE_EQ(*variation, *c.variation);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseVariation,
                         ::testing::Values(VariationCase{"FirstReading", 0, 10},
                                           VariationCase{"HalfWay", 50, 15},
                                           VariationCase{"AReading", 100, 20},
                                           VariationCase{"QuarterWay", 125, 25},
                                           VariationCase{"BeforeTheGap", 200, 40},
                                           VariationCase{"InTheGap", 500, std::nullopt},
                                           VariationCase{"AfterTheGap", 1000, 50},
                                           VariationCase{"BeforeTheRecord", -1, std::nullopt},
                                           VariationCase{"AfterTheRecord", 1001, std::nullopt},
                                           VariationCase{"NoTime", kNaN, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BaseStation, RemovesTheMeanOfTheRecordOrTheDatumGiven) {
    const BaseStation mean = Record(std::nullopt);
    EXPECT_DOUBLE_EQ(mean.Datum(), 30);
    EXPECT_FALSE(mean.DatumGiven());
    EXPECT_DOUBLE_EQ(*mean.VariationAt(50), -15);
    const BaseStation given = Record(12.5);
    EXPECT_TRUE(given.DatumGiven());
    EXPECT_DOUBLE_EQ(*given.VariationAt(50), 2.5);
}

TEST(BaseStation, MeanOfFieldsNearTheLargestStaysFinite) {
    const BaseStation base("base.csv", {{0, 10}, {1e300, 1e300}}, std::nullopt, 300);
    EXPECT_DOUBLE_EQ(base.Datum(), 1e300);
    EXPECT_DOUBLE_EQ(*base.VariationAt(5), 0);
}

TEST(BaseStation, ListsItsGapsLongerThanTheLimit) {
    const BaseStation base = Record();
    ASSERT_EQ(base.Gaps().size(), 1u);
    EXPECT_EQ(base.Gaps()[0].from, 200);
    EXPECT_EQ(base.Gaps()[0].to, 1000);
    // A longer limit closes the gap: the stretch is interpolated.
    const BaseStation wide("base.csv", {{0, 100, 200, 1000}, {10, 20, 40, 50}}, 0, 800);
    EXPECT_TRUE(wide.Gaps().empty());
    EXPECT_DOUBLE_EQ(*wide.VariationAt(600), 45);
}

// A record that runs past midnight counts on (86,390 .. 86,410 s); a line that started after
// midnight counts its times from 0.
TEST(BaseStation, TakesALineTimeADayOnWhenOnlyThatFallsWithinTheRecord) {
    const BaseStation base("base.csv", {{86390, 86410}, {0, 20}}, 0, 300);
    EXPECT_DOUBLE_EQ(*base.VariationAt(86400), 10);
    EXPECT_DOUBLE_EQ(*base.VariationAt(5), 15);
    const BaseStation morning("base.csv", {{0, 20}, {0, 20}}, 0, 300);
    EXPECT_DOUBLE_EQ(*morning.VariationAt(86410), 10);
}

// 7:00 and 20:00 of one day, 6:00 and 12:00 of the next. Dated, a time of the second day after
// the record's end is outside it; of the day alone it would take the first day's field.
TEST(BaseStation, ADatedRecordMatchesATimeAsItIsNeverADayBack) {
    const BaseRecord record{{25200, 72000, 108000, 129600}, {100, 100, 120, 120}};
    const BaseStation dated("base.csv", record, 0, 1e9, true);
    EXPECT_DOUBLE_EQ(*dated.VariationAt(86400 + 36000), 120);
    EXPECT_FALSE(dated.VariationAt(86400 + 45000).has_value());
    EXPECT_FALSE(dated.VariationAt(3600).has_value());
    const BaseStation clock("base.csv", record, 0, 1e9);
    EXPECT_DOUBLE_EQ(*clock.VariationAt(86400 + 45000), 100);
}

struct DaysCase {
    const char* name;
    std::vector<double> times;
    std::size_t days;
};

void PrintTo(const DaysCase& c, std::ostream* out) { *out << c.name; }

class BaseRecordDays : public ::testing::TestWithParam<DaysCase> {};

TEST_P(BaseRecordDays, CountTheDaysOfARecordOverADay) {
    const DaysCase& c = GetParam();
    EXPECT_EQ(DaysSpanned({c.times, std::vector<double>(c.times.size(), 1)}), c.days);
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseRecordDays,
                         ::testing::Values(DaysCase{"OneReading", {36000}, 1},
                                           DaysCase{"WithinADay", {0, 86000}, 1},
                                           DaysCase{"PastMidnightWithinADay", {79200, 93600}, 1},
                                           DaysCase{"ExactlyADay", {3600, 90000}, 1},
                                           DaysCase{"JustOverADay", {3600, 90001}, 2},
                                           DaysCase{"ThreeDays", {72000, 86400 * 2 + 3600}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BaseStation, HourlyMeansAreOfTheHourOfTheDay) {
    // Hour 0: 1 and 3; hour 1: 10, and 20 a day later; no other hour.
    const BaseStation base("base.csv", {{0, 3599, 3600, 86400 + 3700}, {1, 3, 10, 20}}, 0, 1e9);
    const auto means = base.HourlyMeans();
    EXPECT_DOUBLE_EQ(means[0], 2);
    EXPECT_DOUBLE_EQ(means[1], 15);
    for (std::size_t h = 2; h < means.size(); ++h) EXPECT_TRUE(std::isnan(means[h])) << h;
}

TEST(BaseStation, RefusesALimitOrDatumThatIsNoNumber) {
    for (const double gap : {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ErrorMessageOf([&] {
                      BaseStation("b", {{0}, {1}}, 0, gap);
                  }),
                  "Самый длинный пропуск записи базы должен быть числом секунд больше 0")
            << gap;
    EXPECT_EQ(ErrorMessageOf([] {
                  BaseStation("b", {{0}, {1}}, kNaN, 300);
              }),
              "Уровень базы должен быть числом");
    EXPECT_EQ(ErrorMessageOf([] { BaseStation("b", {}, 0, 300); }), "b: no base readings");
}

// Two days flown at the same hours: the channel reads 1 and 3 on the first day, 11 and 13 on the
// second at the same times; a gap and a point without a time among them.
TEST(BaseChannel, TakesEachPointsOwnValueLessTheMeanOfItsValues) {
    const BaseStation base =
        BaseStation::OfChannel("DIURNAL", {1, 3, 11, 13, kNaN, 2},
                               {36000, 36600, 36000, 36600, 37000, kNaN}, std::nullopt);
    EXPECT_TRUE(base.OfChannel());
    EXPECT_DOUBLE_EQ(base.Datum(), 6);  // of every value, the one without a time too
    const std::vector<double> expected = {-5, -3, 5, 7, 0, -4};
    for (std::size_t p = 0; p < expected.size(); ++p)
        EXPECT_DOUBLE_EQ(base.VariationAtPoint(p), expected[p]) << p;
    EXPECT_FALSE(base.HasValueAt(4));
    EXPECT_EQ(base.VariationAtPoint(99), 0);
    // A crossing a quarter of the way from point 2 to point 3: as its reading is interpolated.
    EXPECT_DOUBLE_EQ(base.VariationAtPoint(2, 0.25), 5.5);
    // Half way to the gap: the gap counts as no variation.
    EXPECT_DOUBLE_EQ(base.VariationAtPoint(3, 0.5), 3.5);
    // The record the report counts: the points with a time and a value, in the order of time.
    EXPECT_EQ(base.Record().times, (std::vector<double>{36000, 36000, 36600, 36600}));
    EXPECT_EQ(base.Record().fields, (std::vector<double>{1, 11, 3, 13}));
    const BaseStation given = BaseStation::OfChannel("DIURNAL", {1, 3}, {0, 1}, 2.5);
    EXPECT_DOUBLE_EQ(given.VariationAtPoint(1), 0.5);
    EXPECT_EQ(ErrorMessageOf([] {
                  BaseStation::OfChannel("DIURNAL", {1, kNaN}, {kNaN, 1}, std::nullopt);
              }),
              "В канале базовой станции DIURNAL нет ни одного отсчета со временем");
    EXPECT_EQ(ErrorMessageOf([] { BaseStation::OfChannel("DIURNAL", {1}, {1}, kNaN); }),
              "Уровень базы должен быть числом");
}

// A variation of 0.01 nT a second recorded every 60 s from 9:00 to 11:00: each line reads 50000
// plus its offset plus the variation at its time.
std::shared_ptr<const BaseStation> RampRecord(std::optional<double> datum) {
    BaseRecord record;
    for (double t = 9 * 3600.0; t <= 11 * 3600.0; t += 60) {
        record.times.push_back(t);
        record.fields.push_back(48000 + 0.01 * (t - 9 * 3600.0));
    }
    return std::make_shared<const BaseStation>("base.csv", record, datum, 300);
}

MisTie RampTie(std::size_t control, std::size_t survey, double controlHours, double surveyHours,
               double offset) {
    const auto at = [](double hours) { return 0.01 * (hours * 3600 - 9 * 3600.0); };
    MisTie tie = test::Tie(control, survey, 0, controlHours, surveyHours);
    tie.controlReading = 50000 + at(controlHours);
    tie.surveyReading = 50000 + offset + at(surveyHours);
    return tie;
}

LevellingNetwork RampNetwork() {
    return {{{101, true, 0}, {1, false, 0}, {2, false, 0}},
            {RampTie(0, 1, 9.5, 10, 0), RampTie(0, 2, 9.6, 10.5, 0), RampTie(0, 1, 9.8, 10.25, 0)}};
}

TEST(BaseLevelling, TakesTheRecordedVariationOutOfEveryCrossing) {
    LevellingOptions options;
    options.base = RampRecord(std::nullopt);
    const LevellingNetwork network = RampNetwork();
    // Before: the variation between the two readings, 18 to 36 nT.
    EXPECT_NEAR(network.ties[0].Error(), -18, 1e-9);
    const Levelling levelling = LevelNetwork(network, LevellingMethod::Base,
                                             LevellingModel::Interpolated, nullptr, options);
    for (const MisTie& tie : network.ties) EXPECT_NEAR(levelling.Residual(network, tie), 0, 1e-9);
    // Each reading loses the variation less the record's mean (36 nT at 10:00).
    EXPECT_NEAR(levelling.CorrectionAt(network, {1, 10 * 3600.0, 10, kNoPoint, kNaN, kNaN}), 0,
                1e-9);
    EXPECT_NEAR(levelling.CorrectionAt(network, {1, 9 * 3600.0, 9, kNoPoint, kNaN, kNaN}), -36,
                1e-9);
    for (const LineCorrection& line : levelling.lines) EXPECT_TRUE(line.levelled);
}

TEST(BaseLevelling, LeavesAnOffsetOfALineAndAReadingOutsideTheRecordAsTheyAre) {
    LevellingOptions options;
    options.base = RampRecord(48000);
    LevellingNetwork network = RampNetwork();
    network.ties[1] = RampTie(0, 2, 9.6, 10.5, 4);  // line 2 reads 4 nT high
    const Levelling levelling = LevelNetwork(network, LevellingMethod::Base,
                                             LevellingModel::Interpolated, nullptr, options);
    EXPECT_NEAR(levelling.Residual(network, network.ties[1]), -4, 1e-9);
    EXPECT_NEAR(levelling.CorrectionAt(network, {1, 10 * 3600.0, 10, kNoPoint, kNaN, kNaN}), 36,
                1e-9);
    EXPECT_EQ(levelling.CorrectionAt(network, {1, 12 * 3600.0, 12, kNoPoint, kNaN, kNaN}), 0);
    EXPECT_TRUE(std::isnan(levelling.CorrectionAt(network, {1, kNaN, -1, kNoPoint, kNaN, kNaN})));
}

TEST(BaseLevelling, RefusesWithoutARecordWithoutTimesAndWithHeldLines) {
    const LevellingNetwork network = RampNetwork();
    EXPECT_EQ(ErrorMessageOf([&] {
                  LevelNetwork(network, LevellingMethod::Base, LevellingModel::Interpolated,
                               nullptr);
              }),
              "Для выравнивания base нужна запись базовой станции: --base ФАЙЛ или "
              "--base-channel КАНАЛ");
    LevellingOptions options;
    options.base = RampRecord(std::nullopt);
    LevellingNetwork timeless = network;
    timeless.ties[2].surveyTime = kNaN;
    EXPECT_EQ(ErrorMessageOf([&] {
                  LevelNetwork(timeless, LevellingMethod::Base, LevellingModel::Interpolated,
                               nullptr, options);
              }),
              "Для выравнивания base нужно время каждого отсчета на пересечениях: в данных его "
              "нет");
    options.hold = {"1"};
    EXPECT_EQ(ErrorMessageOf([&] {
                  LevelNetwork(network, LevellingMethod::Base, LevellingModel::Interpolated,
                               nullptr, options);
              }),
              "--hold относится к методам lines и network, а не к base");
    EXPECT_EQ(ErrorMessageOf([&] {
                  LevelNetwork(network, LevellingMethod::Base, LevellingModel::Constant, nullptr,
                               options);
              }),
              "The method base has no model constant");
}

}  // namespace
}  // namespace kraneol
