/*
 * Reads a line data file and describes it in a few lines of translated text for a report. One pass
 * over the runs of the survey gathers distinct line numbers, one pass over the points gathers gaps
 * and the ranges of x, y and time, and the text is then put together in a fixed order. The helpers
 * above the summary turn line numbers, times and days into text and keep no state between calls.
 */
#include "line_data_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_set>

#include "data/text_language.h"

namespace kraneol {
namespace {

// The lines in the order of their numbers: of a survey of numbered lines the numbers,
// consecutive ones joined ("1-10, 21, 1001-1012"); otherwise every line by its name.
std::string LineList(const std::vector<std::int32_t>& numbers, const LineNames& names) {
    // Sorted in a copy, as the caller's list stays in the order of first appearance.
    std::vector<std::int32_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    if (!names.Empty()) {
        for (const std::int32_t number : sorted)
            text += (text.empty() ? "" : ", ") + LineName(names, number);
        return text;
    }
    // Each pass writes one run from i to j: 1, 2, 3, 7 gives "1-3, 7". The numbers must be
    // distinct, since an equal neighbour ends a run: 1, 1, 2 would give "1, 1-2".
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(sorted[i]);
        if (j > i) text += "-" + std::to_string(sorted[j]);
        i = j + 1;
    }
    return text;
}

// A time of seconds as hh:mm:ss, with the days past the first after it ("+1").
std::string Clock(double seconds) {
    // Rounding down, not towards zero, keeps the rest of the day from 0 up even for a negative
    // time: -1 second is day -1 and 23:59:59, written "23:59:59 -1".
    const double days = std::floor(seconds / kSecondsPerDay);
    const auto of = static_cast<int>(std::floor(seconds - days * kSecondsPerDay));
    const auto hour = static_cast<int>(kSecondsPerHour);
    constexpr int kMinute = 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", of / hour, of % hour / kMinute,
                  of % kMinute);
    std::string clock = text;
    // A negative count brings its own minus sign, so only the plus is added here.
    if (days != 0)
        clock += (days > 0 ? " +" : " ") + std::to_string(static_cast<std::int64_t>(days));
    return clock;
}

// The date of days since 1970-01-01 as yyyy-mm-dd (H. Hinnant's civil_from_days).
std::string DateText(std::int64_t days) {
    // Counts from 1 March of year 0, so that a leap day is the last day of its year. Day 0 becomes
    // 719468, which is day 135080 of era 4.
    days += 719468;
    // Division truncates towards zero, so a negative count is lowered first: -1 gives era -1, and
    // dayOfEra stays within 0 to 146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The leap days passed are taken out before dividing by 365: day 135080 gives (135080 - 92 + 3
    // - 0) / 365 = 369.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months are numbered from March as 0. Day 306 of the year gives shifted 10, which becomes
    // January, and day 306 - 306 + 1 = 1.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    // January and February belong to the year that began the March before, hence the one added:
    // 369 + 4 * 400 + 1 = 1970.
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(year), month, day);
    return text;
}

// A time as Clock shows it, or with its date where the survey's days are known.
std::string TimeText(double seconds, const std::optional<std::int64_t>& firstDay) {
    if (!firstDay) return Clock(seconds);
    // Whole days move into the date, so Clock gets a time within one day and adds no day count:
    // 90000 seconds after a first day of 1970-01-01 give "1970-01-02 01:00:00".
    const double days = std::floor(seconds / kSecondsPerDay);
    return DateText(*firstDay + static_cast<std::int64_t>(days)) + " " +
           Clock(seconds - days * kSecondsPerDay);
}

// Starts with its bounds inverted, so the first finite value sets both and a range that was given
// nothing is told by low > high.
struct Range {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void Add(double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    bool Empty() const { return low > high; }
};

}  // namespace

// Builds the text without changing the data. Control and survey lines are counted apart, so a
// number that occurs as both counts in each list.
std::vector<std::string> LineDataSummary(const std::string& fileName, const LineData& data,
                                         const LineDataDescription& description,
                                         NumberFormat format) {
    // Each line once, in the order its first run comes: a survey of a million lines in parts
    // takes a set, not a search of the list for every run.
    std::vector<std::int32_t> control;
    std::vector<std::int32_t> survey;
    std::unordered_set<std::int32_t> seenControl;
    std::unordered_set<std::int32_t> seenSurvey;
    for (const SurveyLine& line : data.lines) {
        std::unordered_set<std::int32_t>& seen = line.control ? seenControl : seenSurvey;
        // A line may come in several runs; insert reports true just for the first of them.
        if (seen.insert(line.number).second)
            (line.control ? control : survey).push_back(line.number);
    }
    std::size_t gaps = 0;
    Range x;
    Range y;
    Range time;
    for (const LinePoint& point : data.points) {
        // One value that is not finite makes the whole point a gap, and none of its other values
        // reach the ranges.
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.reading) ||
            !std::isfinite(point.time)) {
            ++gaps;
            continue;
        }
        x.Add(point.x);
        y.Add(point.y);
        time.Add(point.time);
    }
    std::vector<std::string> lines;
    lines.push_back(std::string(Translated("Report", "Данные линий ")) + fileName + ", " +
                    std::string(Translated("Report", "формат ")) + description.format);
    lines.push_back(
        std::string(Translated("Report", "каналы: x ")) + description.columns[0] + ", y " +
        description.columns[1] + std::string(Translated("Report", ", время ")) +
        (data.timed ? description.columns[2] : std::string(Translated("Report", "нет"))) +
        std::string(Translated("Report", ", поле ")) + description.columns[3]);
    lines.push_back(std::string(Translated("Report", "линий ")) +
                    std::to_string(control.size() + survey.size()) +
                    std::string(Translated("Report", ", частей линий ")) +
                    std::to_string(data.lines.size()));
    lines.push_back(std::string(Translated("Report", "контрольных линий ")) +
                    std::to_string(control.size()) +
                    (control.empty() ? std::string() : ": " + LineList(control, data.names)));
    lines.push_back(std::string(Translated("Report", "съёмочных линий ")) +
                    std::to_string(survey.size()) +
                    (survey.empty() ? std::string() : ": " + LineList(survey, data.names)));
    if (description.skippedBlocks != 0) {
        lines.push_back(std::string(Translated("Report",
                                               "пропущено блоков Test, Base, Random, "
                                               "Special: ")) +
                        std::to_string(description.skippedBlocks));
    }
    lines.push_back(std::string(Translated("Report", "точек ")) +
                    std::to_string(data.points.size()) +
                    std::string(Translated("Report", ", пропусков ")) + std::to_string(gaps));
    // Adds up the rows of each repeated range, not the number of ranges.
    std::size_t repeated = 0;
    for (const RepeatedRows& range : data.repeats) repeated += range.count;
    std::string repeats = std::string(Translated("Report", "повторных строк ")) +
                          std::to_string(repeated) +
                          std::string(Translated("Report", " (прочитаны один раз)"));
    // The first repeated line is looked up only when there is a repeated block to name.
    if (data.repeatedBlocks > 0)
        repeats += std::string(Translated("Report", ", повторных блоков ")) +
                   std::to_string(data.repeatedBlocks) +
                   std::string(Translated("Report", ", первый в линии ")) +
                   LineName(data.names, data.firstRepeatedLine);
    lines.push_back(repeats + std::string(Translated("Report", ", разрывов трасс ")) +
                    std::to_string(data.breaks));
    // The three ranges are filled together, so an empty x means all are empty. Their infinite
    // bounds must not reach TimeText, which converts to integers.
    if (x.Empty()) {
        lines.push_back(std::string(Translated("Report", "ни одной целой точки")));
    } else {
        lines.push_back(std::string(Translated("Report", "x от ")) + GeneralText(x.low, format) +
                        std::string(Translated("Report", " до ")) + GeneralText(x.high, format) +
                        std::string(Translated("Report", ", y от ")) + GeneralText(y.low, format) +
                        std::string(Translated("Report", " до ")) + GeneralText(y.high, format));
        lines.push_back(data.timed ? std::string(Translated("Report", "время от ")) +
                                         TimeText(time.low, data.firstDay) +
                                         std::string(Translated("Report", " до ")) +
                                         TimeText(time.high, data.firstDay)
                                   : std::string(Translated("Report", "времени нет")));
    }
    lines.push_back(std::string(Translated("Report", "система координат: ")) +
                    (data.coordinateSystem.empty()
                         ? std::string(Translated("Report", "своя плоскость съёмки"))
                         : data.coordinateSystem));
    return lines;
}

// Reads the file and replaces the contents of the report with its summary.
void SummariseLineData(const std::filesystem::path& file, const LineDataOptions& options,
                       ReportLines& report, NumberFormat format, Progress& progress) {
    LineDataDescription description;
    const LineData data = ReadLineData(file, options, progress, description);
    const std::vector<std::string> lines =
        LineDataSummary(PathText(file.filename()), data, description, format);
    // Cleared only once the reading and the summary have succeeded: an error or a stop before this
    // leaves the earlier report in place.
    report.Clear();
    for (const std::string& line : lines) report.Add(line);
}

}  // namespace kraneol
