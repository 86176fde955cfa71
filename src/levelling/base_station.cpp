/*
 * Holds a base record and answers what the field's variation from a datum was at a time, at a
 * point or by hour of the day. A station is built either from a record or from a channel, and both
 * ways settle the datum through TakeDatum before anything can be asked. Lookups by time search
 * record_, which has to be in ascending order, while lookups by point read values_, which only a
 * channel fills.
 */
#include "base_station.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "crossover/line_data.h"
#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {

// The days are counted by midnights, not by length. From 82800 s to 176400 s is 26 hours, but the
// floors are 0 and 2, so the answer is 3; from 82800 s to 90000 s crosses midnight within a day
// and gives 1.
std::size_t DaysSpanned(const BaseRecord& record) {
    if (record.times.empty() || !(record.times.back() - record.times.front() > kSecondsPerDay))
        return 1;
    return static_cast<std::size_t>(std::floor(record.times.back() / kSecondsPerDay) -
                                    std::floor(record.times.front() / kSecondsPerDay)) +
           1;
}

BaseStation::BaseStation(std::string source, BaseRecord record, std::optional<double> datum,
                         double longestGap, bool dated)
    : source_(std::move(source)),
      record_(std::move(record)),
      longestGap_(longestGap),
      dated_(dated) {
    // InterpolatedAt reads the first and last times and pairs each time with the field of the same
    // index, so an empty or uneven record is refused here.
    if (record_.times.empty() || record_.times.size() != record_.fields.size())
        throw Error(source_ + ": no base readings");
    if (!(longestGap_ > 0) || !std::isfinite(longestGap_))
        throw Error(Translated("Message",
                               "Самый длинный пропуск записи базы должен быть числом секунд "
                               "больше 0"));
    TakeDatum(record_.fields, datum);
    // The comparison is strict, as in InterpolatedAt: readings exactly longestGap_ apart are still
    // interpolated between.
    for (std::size_t k = 1; k < record_.times.size(); ++k)
        if (record_.times[k] - record_.times[k - 1] > longestGap_)
            gaps_.push_back({record_.times[k - 1], record_.times[k]});
}

void BaseStation::TakeDatum(const std::vector<double>& fields, std::optional<double> datum) {
    if (datum) {
        if (!std::isfinite(*datum))
            throw Error(Translated("Message", "Уровень базы должен быть числом"));
        datum_ = *datum;
        datumGiven_ = true;
        return;
    }
    // A running mean: a sum of fields near the largest readings would overflow. Gaps (NaN)
    // are passed over.
    double mean = 0;
    std::size_t count = 0;
    // Only finite fields advance the count: 10, NaN, 20, 60 takes the mean through 10, 15 and 30.
    // With no finite field the datum is 0.
    for (const double field : fields)
        if (std::isfinite(field)) mean += (field - mean) / static_cast<double>(++count);
    datum_ = mean;
}

BaseStation BaseStation::OfChannel(std::string channel, std::vector<double> values,
                                   const std::vector<double>& times, std::optional<double> datum) {
    BaseStation base;
    std::vector<std::size_t> order;
    for (std::size_t p = 0; p < times.size() && p < values.size(); ++p)
        if (std::isfinite(times[p]) && std::isfinite(values[p])) order.push_back(p);
    if (order.empty())
        throw Error(FilledText(Translated("Message",
                                          "В канале базовой станции %1 нет ни одного отсчета со "
                                          "временем"),
                               {channel}));
    // The channel follows the order of points, but the search by time needs ascending times. Being
    // stable, the sort keeps points of equal time in point order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
    base.record_.times.reserve(order.size());
    base.record_.fields.reserve(order.size());
    for (const std::size_t p : order) {
        base.record_.times.push_back(times[p]);
        base.record_.fields.push_back(values[p]);
    }
    // The mean is taken over the whole channel, including values at points without a time, which
    // record_ leaves out. It must come before values is moved away below.
    base.TakeDatum(values, datum);
    base.source_ = std::move(channel);
    base.ofChannel_ = true;
    base.values_ = std::move(values);
    return base;
}

bool BaseStation::HasValueAt(std::size_t point) const {
    return point < values_.size() && std::isfinite(values_[point]);
}

double BaseStation::VariationAtPoint(std::size_t point, double fraction) const {
    if (point >= values_.size()) return 0;
    // HasValueAt also checks the bound, so point + 1 past the last point counts as a gap. With a
    // datum of 40, a value of 50 followed by a gap gives 7.5 at fraction 0.25.
    const auto at = [&](std::size_t p) { return HasValueAt(p) ? values_[p] - datum_ : 0.0; };
    if (fraction == 0) return at(point);
    return (1 - fraction) * at(point) + fraction * at(point + 1);
}

std::optional<double> BaseStation::InterpolatedAt(double time) const {
    const std::vector<double>& times = record_.times;
    // Written as a negation so that NaN is refused too. Within the range lower_bound cannot return
    // the end.
    if (!(time >= times.front() && time <= times.back())) return std::nullopt;
    const auto after = std::lower_bound(times.begin(), times.end(), time);
    const auto k = static_cast<std::size_t>(after - times.begin());
    // A time that meets a reading returns here, even at the edge of a gap. This also covers the
    // first reading, where k is 0 and k - 1 would not exist; past it t0 < time < t1, so the
    // division is never by zero.
    if (times[k] == time) return record_.fields[k] - datum_;
    const double t0 = times[k - 1];
    const double t1 = times[k];
    if (t1 - t0 > longestGap_) return std::nullopt;
    const double f0 = record_.fields[k - 1];
    const double f1 = record_.fields[k];
    return f0 + (f1 - f0) * ((time - t0) / (t1 - t0)) - datum_;
}

std::optional<double> BaseStation::VariationAt(double time) const {
    if (!std::isfinite(time)) return std::nullopt;
    if (dated_) return InterpolatedAt(time);
    // The unshifted time has precedence. With a record from 82800 s to 90000 s, a survey time of
    // 1800 s is found a day on, at 88200 s.
    for (const double shift : {0.0, kSecondsPerDay, -kSecondsPerDay})
        if (const auto variation = InterpolatedAt(time + shift)) return variation;
    return std::nullopt;
}

std::array<double, kHourCount> BaseStation::HourlyMeans() const {
    std::array<double, kHourCount> sums{};
    std::array<std::size_t, kHourCount> counts{};
    for (std::size_t k = 0; k < record_.times.size(); ++k) {
        // The same hour of different days shares one slot: 90000 s is hour 25 and goes to 1. A
        // time before midnight of the first day gives a negative remainder, so -1800 s is hour -1
        // and goes to 23.
        const double hour = std::fmod(std::floor(record_.times[k] / kSecondsPerHour), 24.0);
        const auto h = static_cast<std::size_t>(hour < 0 ? hour + 24 : hour);
        sums[h] += record_.fields[k] - datum_;
        ++counts[h];
    }
    std::array<double, kHourCount> means;
    for (std::size_t h = 0; h < means.size(); ++h)
        means[h] = counts[h] > 0 ? sums[h] / static_cast<double>(counts[h])
                                 : std::numeric_limits<double>::quiet_NaN();
    return means;
}

}  // namespace kraneol
