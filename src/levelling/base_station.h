#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/hour_count.h"
#include "exchange/base_record_file.h"

namespace kraneol {

// A base station records the field every few seconds; a stretch of its record longer than this
// without a reading is a gap, and a reading of the survey taken within it is left uncorrected
// rather than given a variation drawn across the gap.
inline constexpr double kLongestBaseGapSeconds = 300;

// The days of the clock that `record` runs over when it spans more than a day (its last time less
// its first over 86400 s); 1 otherwise, a record that passes midnight within a day included.
std::size_t DaysSpanned(const BaseRecord& record);

// A stretch of the record longer than the longest gap allowed: the times of the readings on
// either side, seconds as the record counts them.
struct BaseGap {
    double from;
    double to;
};

// The record of the field at a base station, as the base method subtracts it: interpolated
// linearly between its readings at the time of each reading of the survey, less its datum; or a
// diurnal channel of the line data, recorded at each reading itself, taken there less its datum.
class BaseStation {
public:
    // A diurnal channel named `channel`: `values` its value at each point of the line data (NaN:
    // a gap), `times` the points' times as LineTimes counts them (NaN: none). `datum` as below;
    // none: the mean of the channel's values. Raises kraneol::Error naming the channel when no
    // point has both a time and a value, or for a datum that is not a finite number.
    static BaseStation OfChannel(std::string channel, std::vector<double> values,
                                 const std::vector<double>& times, std::optional<double> datum);

    // `source` names the record in the report (a file's name, a channel). `datum` is the level
    // removed, nT; none: the mean of the record's fields. `longestGap` in seconds, above 0.
    // Raises kraneol::Error for a record without readings, a datum or longest gap that is not a
    // finite number (the gap above 0).
    // `dated`: the survey's times run on across days from the midnight of its first day (a date
    // channel gave them), and the record's from the midnight of the same day: a time is then
    // matched as it is, never a day on or back.
    BaseStation(std::string source, BaseRecord record, std::optional<double> datum,
                double longestGap = kLongestBaseGapSeconds, bool dated = false);

    const std::string& Source() const { return source_; }
    // Of a file, its readings; of a channel, the points with a time and a value, in the order
    // of time.
    const BaseRecord& Record() const { return record_; }
    bool OfChannel() const { return ofChannel_; }
    double Datum() const { return datum_; }
    bool DatumGiven() const { return datumGiven_; }
    double LongestGap() const { return longestGap_; }
    const std::vector<BaseGap>& Gaps() const { return gaps_; }

    // The variation at `time` (seconds counted on past midnight, as a line's times; a day later
    // or earlier when only that falls within the record, unless dated): the field interpolated
    // there less the datum, nT. None outside the record and within a gap.
    std::optional<double> VariationAt(double time) const;
    // Of a channel: its value less the datum at `point`, or at `fraction` of the way from it to
    // the next point (a crossing), a gap counted 0 (left uncorrected); 0 for a point it does not
    // hold.
    double VariationAtPoint(std::size_t point, double fraction = 0) const;
    // Of a channel: whether it has a value at `point`.
    bool HasValueAt(std::size_t point) const;
    // The mean variation (field less datum) of the readings taken in each hour of the day, nT;
    // NaN for an hour without any.
    std::array<double, kHourCount> HourlyMeans() const;

private:
    BaseStation() = default;
    void TakeDatum(const std::vector<double>& fields, std::optional<double> datum);
    std::optional<double> InterpolatedAt(double time) const;

    std::string source_;
    BaseRecord record_;
    double datum_ = 0;
    bool datumGiven_ = false;
    double longestGap_ = kLongestBaseGapSeconds;
    std::vector<BaseGap> gaps_;
    bool dated_ = false;
    bool ofChannel_ = false;
    std::vector<double> values_;  // of a channel, at each point
};

}  // namespace kraneol
