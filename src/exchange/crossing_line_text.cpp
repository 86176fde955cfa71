#include "crossing_line_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "crossover/line_data.h"
#include "dbf/dbf.h"

namespace kraneol {
namespace {

constexpr std::size_t kSheetCharacters = 25;

// The first `count` characters of a UTF-8 text (bytes of a broken sequence count one each).
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    // `n` counts characters while `at` counts bytes: a two-byte letter moves `at` by 2 and `n` by
    // 1, so the cut never lands inside a sequence.
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

}  // namespace

std::string DefaultMapSheet(const std::filesystem::path& lineDataFile) {
    std::string sheet(FirstCharacters(PathText(lineDataFile.stem()), kSheetCharacters));
    std::replace(sheet.begin(), sheet.end(), ' ', '_');
    return sheet;
}

int HourOfDay(double seconds) {
    if (!std::isfinite(seconds)) throw Error("A crossing's time is not a number");
    const double whole = std::floor(seconds / kSecondsPerHour);
    // Most times are of the first day; fmod is the costly part for the others.
    if (whole >= 0 && whole < 24) return static_cast<int>(whole);
    const double hour = std::fmod(whole, 24.0);
    return static_cast<int>(hour < 0 ? hour + 24 : hour);
}

std::string ReadingText(double reading, NumberFormat format) {
    if (!std::isfinite(reading)) throw Error("A crossing's reading is not a number");
    // Room for the largest double: 309 digits, a sign, the point and the decimals.
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, reading,
                                         std::chars_format::fixed, kStoredReadingDecimals);
    std::string result(text, ec == std::errc() ? end : text);
    // A value that rounds to zero is written without its minus sign, as the table writes it.
    if (result.starts_with('-') && result.find_first_not_of("0.", 1) == std::string::npos)
        result.erase(0, 1);
    // to_chars writes "." in any locale, and the zero test above relies on it, so the separator is
    // exchanged last.
    std::replace(result.begin(), result.end(), '.', format.decimalSeparator);
    return result;
}

std::string CrossingLineText(std::string_view sheet, const Crossing& crossing, NumberFormat format,
                             bool timed) {
    const auto hour = [timed](double time) {
        return timed ? std::to_string(HourOfDay(time)) : std::string(kNoHour);
    };
    std::string line(sheet);
    for (const auto& part :
         {std::to_string(crossing.controlLine), std::to_string(crossing.surveyLine),
          hour(crossing.control.time), ReadingText(crossing.control.reading, format),
          hour(crossing.survey.time), ReadingText(crossing.survey.reading, format)}) {
        line += ' ';
        line += part;
    }
    return line;
}

}  // namespace kraneol
