#pragma once

#include <QRectF>
#include <cstddef>
#include <optional>
#include <vector>

#include "crossover/line_data.h"
#include "levelling/survey_line_index.h"
#include "plot/survey_map_data.h"

namespace kraneol {

// What a profile runs along: the distance from the line's first point (in the survey's units) or
// the time (seconds, counted on past midnight along the line).
enum class ProfileAxis { Distance, Time };

// The curves of a profile: the field as read, levelled, micro-levelled, and the correction.
enum class ProfileSeries { Read, Levelled, MicroLevelled, Correction };

// A crossing on a profile: where along the line, and its mis-tie before and after (NaN: none).
struct ProfileCrossing {
    std::size_t crossing;  // an index into the survey's crossings
    double distance;
    double time;
    double before;
    double after;
};

// Where the values of a profile's curves come from, none of them copied: the survey's points,
// what each point lost in the levelling and the micro-levelled readings (null: none; otherwise
// parallel to the points).
struct ProfileSources {
    const LineData* data = nullptr;
    const std::vector<double>* corrections = nullptr;
    const std::vector<double>* microLevelled = nullptr;

    bool Has(ProfileSeries series) const;
    // The value of `series` at point `point` of the survey; NaN where it has none.
    double Value(ProfileSeries series, std::size_t point) const;
};

// One line along its runs: the index of each of its points in the survey, with the distance and
// time of each along it, and its crossings.
struct LineProfile {
    std::size_t line = 0;             // an index into the lines of the SurveyLineIndex
    std::vector<std::size_t> points;  // indices into the survey's points, in the line's order
    std::vector<double> distance;     // parallel to points: the track's length up to each
    std::vector<double> time;         // parallel to points; NaN where a point has none
    std::vector<ProfileCrossing> crossings;  // in order along the line

    const std::vector<double>& Along(ProfileAxis axis) const {
        return axis == ProfileAxis::Distance ? distance : time;
    }
    static double Along(const ProfileCrossing& crossing, ProfileAxis axis) {
        return axis == ProfileAxis::Distance ? crossing.distance : crossing.time;
    }
    // The sample whose place along `axis` is nearest `at` (ties: the first); none without one.
    std::optional<std::size_t> NearestSample(ProfileAxis axis, double at) const;
    // The sample nearest the survey point (x, y); none without a valid point.
    std::optional<std::size_t> NearestSampleTo(const LineData& data, double x, double y) const;
    // The sample of survey point `point`; none when it is not of this line.
    std::optional<std::size_t> SampleOf(std::size_t point) const;
};

// The profile of line `line` of `index` over `survey`, its crossings' mis-ties from `map` (whose
// crossings are parallel to the survey's). The distance grows over every valid point, across the
// gaps between runs too; a point without a valid place keeps the distance before it.
LineProfile ProfileOfLine(const LineSurvey& survey, const SurveyLineIndex& index, std::size_t line,
                          const SurveyMapData& map);

// The pixels of a profile: the part of its axis in sight over the width of `plot`, and the
// values over its height. Zooms and pans along the axis; the values fit what is in sight.
struct ProfileScale {
    QRectF plot;
    double axisFrom = 0;
    double axisTo = 1;
    double valueFrom = 0;  // at the bottom
    double valueTo = 1;    // at the top

    double PixelX(double along) const;
    double AlongAt(double pixelX) const;
    double PixelY(double value) const;
    // Zooms by `factor` (above 1: in) keeping the place under `pixelX` where it is.
    void ZoomAt(double pixelX, double factor);
    void PanBy(double pixels);
    // Shows `width` of the axis with `along` in the middle.
    void CentreOn(double along, double width);
};

// The least and greatest finite value of `series` over the samples of `profile` whose place
// along `axis` lies in [from, to], widened so that a flat curve still spans a height; none
// without any.
std::optional<std::pair<double, double>> ValueRange(const LineProfile& profile,
                                                    const ProfileSources& sources,
                                                    const std::vector<ProfileSeries>& series,
                                                    ProfileAxis axis, double from, double to);

// The finite extent of `profile` along `axis`; [0, 1] without any.
std::pair<double, double> AxisRange(const LineProfile& profile, ProfileAxis axis);

}  // namespace kraneol
