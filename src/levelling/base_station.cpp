#include "base_station.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "crossover/line_data.h"
#include "data/text_language.h"
#include "dbf/dbf.h"

namespace kraneol {

BaseStation::BaseStation(std::string source, BaseRecord record, std::optional<double> datum,
                         double longestGap)
    : source_(std::move(source)), record_(std::move(record)), longestGap_(longestGap) {
    if (record_.times.empty() || record_.times.size() != record_.fields.size())
        throw Error(source_ + ": no base readings");
    if (!(longestGap_ > 0) || !std::isfinite(longestGap_))
        throw Error(Translated("Message",
                               "Самый длинный пропуск записи базы должен быть числом секунд "
                               "больше 0"));
    if (datum) {
        if (!std::isfinite(*datum))
            throw Error(Translated("Message", "Уровень базы должен быть числом"));
        datum_ = *datum;
        datumGiven_ = true;
    } else {
        // A running mean: a sum of fields near the largest readings would overflow.
        double mean = 0;
        for (std::size_t k = 0; k < record_.fields.size(); ++k)
            mean += (record_.fields[k] - mean) / static_cast<double>(k + 1);
        datum_ = mean;
    }
    for (std::size_t k = 1; k < record_.times.size(); ++k)
        if (record_.times[k] - record_.times[k - 1] > longestGap_)
            gaps_.push_back({record_.times[k - 1], record_.times[k]});
}

std::optional<double> BaseStation::InterpolatedAt(double time) const {
    const std::vector<double>& times = record_.times;
    if (!(time >= times.front() && time <= times.back())) return std::nullopt;
    const auto after = std::lower_bound(times.begin(), times.end(), time);
    const auto k = static_cast<std::size_t>(after - times.begin());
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
    for (const double shift : {0.0, kSecondsPerDay, -kSecondsPerDay})
        if (const auto variation = InterpolatedAt(time + shift)) return variation;
    return std::nullopt;
}

std::array<double, kHourCount> BaseStation::HourlyMeans() const {
    std::array<double, kHourCount> sums{};
    std::array<std::size_t, kHourCount> counts{};
    for (std::size_t k = 0; k < record_.times.size(); ++k) {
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

BaseRecord BaseRecordOfChannel(const std::vector<double>& times, const std::vector<double>& values,
                               const std::string& channel) {
    std::vector<std::size_t> order;
    for (std::size_t p = 0; p < times.size() && p < values.size(); ++p)
        if (std::isfinite(times[p]) && std::isfinite(values[p])) order.push_back(p);
    if (order.empty())
        throw Error(FilledText(Translated("Message",
                                          "В канале базовой станции %1 нет ни одного отсчета со "
                                          "временем"),
                               {channel}));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
    BaseRecord record;
    std::size_t same = 0;
    for (const std::size_t p : order) {
        if (!record.times.empty() && record.times.back() == times[p]) {
            ++same;
            record.fields.back() += (values[p] - record.fields.back()) / static_cast<double>(same);
            continue;
        }
        record.times.push_back(times[p]);
        record.fields.push_back(values[p]);
        same = 1;
    }
    return record;
}

}  // namespace kraneol
