/*
 * Turns one survey line into a profile that can be drawn and searched, and maps it to pixels.
 * ProfileOfLine walks the line's runs once and fills parallel vectors of point index, distance and
 * time, then places the crossings among them. A sample is a position in those vectors, while a
 * point is an index into the survey; SampleOf leads from point to sample, and profile.points leads
 * back. Values stay in ProfileSources and are fetched by point. NaN stands for a missing value
 * throughout, and many comparisons are written so that NaN fails them.
 */
#include "line_profile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kraneol {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

bool ValidPlace(const LinePoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

}  // namespace

// Value follows the pointers without a check of its own once this has said yes, so a new series
// needs its sources listed here first.
bool ProfileSources::Has(ProfileSeries series) const {
    switch (series) {
        case ProfileSeries::Read:
            return data != nullptr;
        case ProfileSeries::Levelled:
        case ProfileSeries::Correction:
            return data != nullptr && corrections != nullptr;
        case ProfileSeries::MicroLevelled:
            return data != nullptr && microLevelled != nullptr;
    }
    return false;
}

double ProfileSources::Value(ProfileSeries series, std::size_t point) const {
    if (!Has(series)) return kNoValue;
    switch (series) {
        case ProfileSeries::Read:
            return data->points[point].reading;
        case ProfileSeries::Levelled:
            // The correction is what was taken off the reading: 150.0 read with a correction of
            // 2.5 is 147.5 levelled.
            return data->points[point].reading - (*corrections)[point];
        case ProfileSeries::Correction:
            return (*corrections)[point];
        case ProfileSeries::MicroLevelled:
            return (*microLevelled)[point];
    }
    return kNoValue;
}

std::optional<std::size_t> LineProfile::NearestSample(ProfileAxis axis, double at) const {
    const std::vector<double>& along = Along(axis);
    std::optional<std::size_t> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t s = 0; s < along.size(); ++s) {
        const double d = std::fabs(along[s] - at);
        // The distance to a NaN place is NaN and never less than best, so such samples drop out
        // without a test. The strict comparison keeps the first of equals.
        if (d < best) {
            best = d;
            nearest = s;
        }
    }
    return nearest;
}

std::optional<std::size_t> LineProfile::NearestSampleTo(const LineData& data, double x,
                                                        double y) const {
    std::optional<std::size_t> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t s = 0; s < points.size(); ++s) {
        const LinePoint& point = data.points[points[s]];
        // Points without a valid place drop out here too, since their distance is never below
        // infinity.
        const double d = std::hypot(point.x - x, point.y - y);
        if (d < best) {
            best = d;
            nearest = s;
        }
    }
    return nearest;
}

std::optional<std::size_t> LineProfile::SampleOf(std::size_t point) const {
    // The runs of a line are ranges of consecutive points.
    for (std::size_t s = 0; s < points.size();) {
        // Takes one block of consecutive point indices at a time, so the cost grows with the
        // samples passed over but needs no table. With points 10, 11, 12, 40, 41 and point 41, the
        // first block is refused as 41 - 10 is not below 3; the second starts at sample 3 and
        // gives 3 + 1 = 4.
        const std::size_t first = points[s];
        std::size_t end = s + 1;
        while (end < points.size() && points[end] == points[end - 1] + 1) ++end;
        // The test point >= first must come first: the subtraction is unsigned and would wrap
        // round for a smaller point.
        if (point >= first && point - first < end - s) return s + (point - first);
        s = end;
    }
    return std::nullopt;
}

LineProfile ProfileOfLine(const LineSurvey& survey, const SurveyLineIndex& index, std::size_t line,
                          const SurveyMapData& map) {
    const LineData& data = survey.data;
    LineProfile profile;
    profile.line = line;
    // Counted beforehand so that each of the three vectors is allocated once.
    std::size_t count = 0;
    for (const std::size_t run : index.runsOfLine[line])
        count += data.lines[run].end - data.lines[run].begin;
    profile.points.reserve(count);
    profile.distance.reserve(count);
    profile.time.reserve(count);
    double distance = 0;
    double lastTime = kNoValue;
    const LinePoint* lastPlace = nullptr;
    for (const std::size_t run : index.runsOfLine[line]) {
        for (std::size_t p = data.lines[run].begin; p < data.lines[run].end; ++p) {
            const LinePoint& point = data.points[p];
            if (ValidPlace(point)) {
                // Measured from the last valid place, not from the previous point. Points on one
                // row at x = 0, NaN and 30 get the distances 0, 0 and 30.
                if (lastPlace != nullptr)
                    distance += std::hypot(point.x - lastPlace->x, point.y - lastPlace->y);
                lastPlace = &point;
            }
            double time = kNoValue;
            if (std::isfinite(point.time)) {
                time = point.time;
                if (std::isfinite(lastTime)) {
                    // The day of the last valid time, then past midnight as a line runs on.
                    const double day = std::floor(lastTime / kSecondsPerDay) * kSecondsPerDay;
                    // TimeAfter is given the last time as a time of day, and the days already run
                    // are added again. After a last time of 90000 s the day is 86400, so it gets
                    // 3600 s to compare with.
                    time = TimeAfter(lastTime - day, point.time) + day;
                }
                lastTime = time;
            }
            profile.points.push_back(p);
            profile.distance.push_back(distance);
            profile.time.push_back(time);
        }
    }
    const bool control = index.lines.network.lines[line].control;
    for (const std::size_t c : index.crossingsOfLine[line]) {
        const Crossing& crossing = survey.crossings[c];
        // A crossing keeps a side for each of its two lines; the one taken has to be the side on
        // this line, or SampleOf would not find its point.
        const CrossingSide& side = control ? crossing.control : crossing.survey;
        ProfileCrossing mark{c, kNoValue, kNoValue, kNoValue, kNoValue};
        if (const auto s = profile.SampleOf(side.point)) {
            // At the last sample, next is that sample itself, so the difference is 0 and the index
            // stays in range.
            const std::size_t next = std::min(*s + 1, profile.points.size() - 1);
            // Placed between two samples by the side's fraction: at 0.25 between 100 and 110 the
            // crossing lies at 102.5. A NaN time at either sample makes the crossing's time NaN.
            mark.distance = profile.distance[*s] +
                            side.fraction * (profile.distance[next] - profile.distance[*s]);
            mark.time = profile.time[*s] + side.fraction * (profile.time[next] - profile.time[*s]);
        }
        // Crossings beyond those of the map keep NaN for both mis-ties.
        if (c < map.crossings.size()) {
            mark.before = map.crossings[c].before;
            mark.after = map.levelled ? map.crossings[c].after : kNoValue;
        }
        profile.crossings.push_back(mark);
    }
    std::stable_sort(profile.crossings.begin(), profile.crossings.end(),
                     [](const ProfileCrossing& a, const ProfileCrossing& b) {
                         // A crossing with no place along the line goes last.
                         const auto key = [](double d) {
                             // NaN compares false with everything, which would break the strict
                             // ordering that the sort relies on; infinity sorts last and keeps it.
                             return std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
                         };
                         return key(a.distance) < key(b.distance);
                     });
    return profile;
}

// Needs axisTo to differ from axisFrom. AxisRange, ZoomAt and CentreOn give only spans above zero.
double ProfileScale::PixelX(double along) const {
    return plot.left() + (along - axisFrom) / (axisTo - axisFrom) * plot.width();
}

double ProfileScale::AlongAt(double pixelX) const {
    return axisFrom + (pixelX - plot.left()) / plot.width() * (axisTo - axisFrom);
}

// Pixel rows grow downwards, so the value is measured up from the bottom edge.
double ProfileScale::PixelY(double value) const {
    return plot.bottom() - (value - valueFrom) / (valueTo - valueFrom) * plot.height();
}

void ProfileScale::ZoomAt(double pixelX, double factor) {
    if (!(factor > 0) || !(plot.width() > 0)) return;
    // The place under the pointer is read before the range changes. On an axis from 0 to 100 with
    // the pointer in the middle, a factor of 1.25 gives a width of 80 and a range from 10 to 90,
    // with 50 still in the middle.
    const double anchor = AlongAt(pixelX);
    const double width = (axisTo - axisFrom) / factor;
    // However deep the zoom, the axis keeps a span its sums can tell apart.
    const double least = std::max(std::fabs(anchor), 1.0) * 1e-9;
    // Written as a negation so that a NaN width is refused as well.
    if (!(width > least) || !std::isfinite(width)) return;
    const double share = (pixelX - plot.left()) / plot.width();
    axisFrom = anchor - share * width;
    axisTo = axisFrom + width;
}

void ProfileScale::PanBy(double pixels) {
    if (!(plot.width() > 0)) return;
    // A drag to the right moves the range back, so the curve follows the pointer: 50 pixels on a
    // plot 500 wide showing 0 to 1000 leave -100 to 900.
    const double shift = pixels / plot.width() * (axisTo - axisFrom);
    axisFrom -= shift;
    axisTo -= shift;
}

void ProfileScale::CentreOn(double along, double width) {
    if (!std::isfinite(along) || !(width > 0) || !std::isfinite(width)) return;
    axisFrom = along - width / 2;
    axisTo = along + width / 2;
}

std::optional<std::pair<double, double>> ValueRange(const LineProfile& profile,
                                                    const ProfileSources& sources,
                                                    const std::vector<ProfileSeries>& series,
                                                    ProfileAxis axis, double from, double to) {
    const std::vector<double>& along = profile.Along(axis);
    double least = std::numeric_limits<double>::infinity();
    double greatest = -least;
    for (const ProfileSeries one : series) {
        if (!sources.Has(one)) continue;
        for (std::size_t s = 0; s < along.size(); ++s) {
            if (!(along[s] >= from && along[s] <= to)) continue;
            const double value = sources.Value(one, profile.points[s]);
            if (!std::isfinite(value)) continue;
            least = std::min(least, value);
            greatest = std::max(greatest, value);
        }
    }
    // With no value found, least is still plus infinity and greatest minus infinity, so this test
    // fails.
    if (!(least <= greatest)) return std::nullopt;
    // Values from 100 to 200 become 95 to 205; a flat curve at 50 becomes 49.5 to 50.5, which
    // keeps PixelY from dividing by zero.
    const double margin = std::max((greatest - least) * 0.05, 0.5);
    return std::pair{least - margin, greatest + margin};
}

std::pair<double, double> AxisRange(const LineProfile& profile, ProfileAxis axis) {
    double least = std::numeric_limits<double>::infinity();
    double greatest = -least;
    for (const double along : profile.Along(axis))
        if (std::isfinite(along)) {
            least = std::min(least, along);
            greatest = std::max(greatest, along);
        }
    if (!(least <= greatest)) return {0, 1};
    // A single place is widened to a span of 1, as PixelX divides by the span.
    if (least == greatest) return {least - 0.5, greatest + 0.5};
    return {least, greatest};
}

}  // namespace kraneol
