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

// A stretch of the record longer than the longest gap allowed: the times of the readings on
// either side, seconds as the record counts them.
struct BaseGap {
    double from;
    double to;
};

// The record of the field at a base station, as the base method subtracts it: interpolated
// linearly between its readings at the time of each reading of the survey, less its datum.
class BaseStation {
public:
    // `source` names the record in the report (a file's name, a channel). `datum` is the level
    // removed, nT; none: the mean of the record's fields. `longestGap` in seconds, above 0.
    // Raises kraneol::Error for a record without readings, a datum or longest gap that is not a
    // finite number (the gap above 0).
    BaseStation(std::string source, BaseRecord record, std::optional<double> datum,
                double longestGap = kLongestBaseGapSeconds);

    const std::string& Source() const { return source_; }
    const BaseRecord& Record() const { return record_; }
    double Datum() const { return datum_; }
    bool DatumGiven() const { return datumGiven_; }
    double LongestGap() const { return longestGap_; }
    const std::vector<BaseGap>& Gaps() const { return gaps_; }

    // The variation at `time` (seconds counted on past midnight, as a line's times; a day later
    // or earlier when only that falls within the record): the field interpolated there less the
    // datum, nT. None outside the record and within a gap.
    std::optional<double> VariationAt(double time) const;
    // The mean variation (field less datum) of the readings taken in each hour of the day, nT;
    // NaN for an hour without any.
    std::array<double, kHourCount> HourlyMeans() const;

private:
    std::optional<double> InterpolatedAt(double time) const;

    std::string source_;
    BaseRecord record_;
    double datum_ = 0;
    bool datumGiven_ = false;
    double longestGap_;
    std::vector<BaseGap> gaps_;
};

// The record of a diurnal channel carried by the line data: the channel's value at each point
// with both a time (`times`, as TimesAlongLines counts them) and a value, in the order of time,
// the values of points of the same time averaged. Raises kraneol::Error naming `channel` when no
// point has both.
BaseRecord BaseRecordOfChannel(const std::vector<double>& times, const std::vector<double>& values,
                               const std::string& channel);

}  // namespace kraneol
