#include "line_data_builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include "crossover/repeated_rows.h"
#include "dbf/dbf.h"
#include "line_names/shell_pattern.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kraneol {
namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
// A file of plain numbers whose times all stay at or below this is taken as decimal hours (a
// survey that runs past midnight reaches beyond 24); seconds of the day would put the whole
// survey into its first 48 seconds.
constexpr double kLargestDecimalHour = 48;
// Decimal hours become seconds: 3600 times a time must stay within the crossing search's numbers.
constexpr double kLargestTimeText = 1e296;
static_assert(kLargestTimeText * kSecondsPerHour <= kLargestValue);

// Ten million points fill 300 MB; in pages of 2 MB instead of 4 KB that costs a few hundred
// page faults instead of some 80,000, which is a good part of the time to read a large file.
void AskForLargePages(void* start, std::size_t bytes) {
#ifdef __linux__
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto first =
        (reinterpret_cast<std::uintptr_t>(start) + kLargePage - 1) & ~(kLargePage - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kLargePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // only a hint
#else
    (void)start;
    (void)bytes;
#endif
}

bool IsGap(std::string_view text) { return text.empty() || text == "*"; }

}  // namespace

bool ParseDecimal(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
    }
    if (text.empty()) return false;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

namespace {

// "hh:mm:ss" with an optional fraction of the second; hours of one or two digits.
bool ParseClock(std::string_view text, double& seconds) {
    const auto digits = [&](std::size_t at, std::size_t count, int& value) {
        if (at + count > text.size()) return false;
        value = 0;
        for (std::size_t k = at; k < at + count; ++k) {
            if (text[k] < '0' || text[k] > '9') return false;
            value = value * 10 + (text[k] - '0');
        }
        return true;
    };
    const std::size_t colon = text.find(':');
    if (colon != 1 && colon != 2) return false;
    int hours = 0;
    int minutes = 0;
    int whole = 0;
    if (!digits(0, colon, hours) || !digits(colon + 1, 2, minutes) || text.size() < colon + 6 ||
        text[colon + 3] != ':' || !digits(colon + 4, 2, whole))
        return false;
    if (minutes > 59 || whole > 59) return false;
    double fraction = 0;
    const std::string_view rest = text.substr(colon + 6);
    if (!rest.empty()) {
        if (rest.front() != '.' || rest.size() == 1) return false;
        for (const char c : rest.substr(1))
            if (c < '0' || c > '9') return false;
        std::from_chars(rest.data(), rest.data() + rest.size(), fraction);
    }
    seconds = hours * kSecondsPerHour + minutes * 60.0 + whole + fraction;
    return true;
}

// The number a name is the plain text of: 1 to 9 digits, no leading zero; none for any other
// name.
std::optional<std::int32_t> PlainLineNumber(std::string_view name) {
    if (name.size() > 1 && name.front() == '0') return std::nullopt;
    return ParseLineNumber(name);
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (H. Hinnant's
// days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A two-digit year of the 1900s from 50, of the 2000s below.
std::int64_t FullYear(std::int64_t year, std::size_t digits) {
    constexpr std::int64_t kPivot = 50;
    if (digits != 2) return year;
    return year >= kPivot ? 1900 + year : 2000 + year;
}

constexpr std::int64_t kFirstYear = 1900;
constexpr std::int64_t kLastYear = 2199;

}  // namespace

bool SameColumnName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char l, char r) { return lower(l) == lower(r); });
}

const std::vector<std::string_view>& GeographicNames(PointValue value) {
    static const std::vector<std::string_view> longitude = {"longitude", "long", "lon"};
    static const std::vector<std::string_view> latitude = {"latitude", "lat"};
    static const std::vector<std::string_view> none;
    return value == kX ? longitude : value == kY ? latitude : none;
}

std::optional<std::size_t> ColumnPosition(std::string_view text) {
    const auto number = ParseLineNumber(text);
    if (!number || *number == 0) return std::nullopt;
    return static_cast<std::size_t>(*number);
}

LineDataBuilder::LineDataBuilder(std::string fileName, const LineDataOptions& options,
                                 std::size_t expectedPoints)
    : fileName_(std::move(fileName)), options_(options), timeForm_(options.time) {
    // Only the pages that the points fill are ever touched, so a generous guess costs address
    // space, not memory, and saves the copies of a growing array.
    try {
        data_.points.reserve(expectedPoints);
    } catch (const std::bad_alloc&) {
        return;  // the array grows as the points come, as far as the memory goes
    }
    AskForLargePages(data_.points.data(), data_.points.capacity() * sizeof(LinePoint));
}

LineDataBuilder::LineDataBuilder(const LineDataBuilder& whole, LinePoint* out, std::size_t room)
    : fileName_(whole.fileName_),
      columns_(whole.columns_),
      columnsTaken_(whole.columnsTaken_),
      options_(whole.options_),
      timeForm_(whole.timeForm_),
      recognised_(whole.recognised_),
      out_(out),
      room_(room) {
    data_.timed = whole.data_.timed;
}

bool LineDataBuilder::ReadyForPieces() const {
    return out_ == nullptr && !data_.lines.empty() && !data_.points.empty() &&
           (!data_.timed || timeForm_ != TimeForm::Recognised);
}

LinePoint* LineDataBuilder::RoomForPieces(std::size_t count) {
    taken_ = data_.points.size();
    // A point's constructor sets nothing: the pages are first written by the threads that
    // read the pieces.
    data_.points.resize(taken_ + count);
    return data_.points.data() + taken_;
}

void LineDataBuilder::TakePiece(const LineDataBuilder& piece) {
    LinePoint* const points = data_.points.data();
    const auto first = static_cast<std::size_t>(piece.out_ - points);
    std::size_t from = 0;  // the next of the piece's points to take
    auto day = piece.days_.begin();
    // The piece's points before `to`, after those taken. Rows that a block passed over holds
    // from the piece before were read as rows, their times and days counted: the piece is not
    // taken, and the file is read again line by line.
    const auto take = [&](std::size_t to) {
        if (to == from) return;
        if (passingOver_) Fail("rows of a block passed over at the start of a piece");
        for (; day != piece.days_.end() && day->firstPoint < to; ++day) {
            dated_ = true;
            if (days_.empty() || days_.back().day != day->day)
                days_.push_back({taken_ + (day->firstPoint - from), day->day});
        }
        if (taken_ != first + from)
            std::memmove(points + taken_, points + first + from, (to - from) * sizeof(LinePoint));
        taken_ += to - from;
        data_.lines.back().end = taken_;
        from = to;
    };
    std::size_t nameStart = 0;
    for (const PieceLine& line : piece.pieceLines_) {
        take(line.point);
        const std::string_view name(piece.pieceNames_.data() + nameStart, line.nameEnd - nameStart);
        nameStart = line.nameEnd;
        if (line.skipped) {
            ++skippedBlocks_;
            passingOver_ = true;
        } else if (line.whenChanged && name == currentName_) {
            // The line goes on from the piece before, with the mark it began with.
            if (line.control != currentMark_) Fail("a line's control mark changes in it");
        } else {
            BeginLineAt(name, line.control, taken_);
            passingOver_ = false;
        }
    }
    take(piece.count_);
    largestTime_ = std::max(largestTime_, piece.largestTime_);
}

void LineDataBuilder::EndPieces() { data_.points.resize(taken_); }

void LineDataBuilder::Fail(const std::string& what) const {
    throw Error(fileName_ + ", line " + std::to_string(lineNumber_) + ": " + what);
}

void LineDataBuilder::BeginLine(std::string_view name, bool control) {
    if (out_ != nullptr) {
        AddPieceLine(name, control, false, false);
        currentName_.assign(name);
        return;
    }
    BeginLineAt(name, control, data_.points.size());
}

void LineDataBuilder::BeginLineAt(std::string_view name, bool control, std::size_t first) {
    currentMark_ = control;
    const auto& listed = options_.controlLines;
    const auto& patterns = options_.tiePatterns;
    control = control ||
              std::any_of(listed.begin(), listed.end(),
                          [&](const std::string& item) { return ListedLineName(item, name); }) ||
              std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
                  return MatchesShellPattern(pattern, name);
              });
    currentName_.assign(name);
    if (!named_) {
        if (const auto number = PlainLineNumber(name)) {
            data_.lines.push_back({*number, control, first, first});
            return;
        }
        TakeNamesOfNumberedLines();
    }
    data_.lines.push_back({IndexOfName(currentName_), control, first, first});
}

void LineDataBuilder::SkipBlock() {
    if (out_ != nullptr)
        AddPieceLine({}, false, false, true);
    else
        ++skippedBlocks_;
}

void LineDataBuilder::AddPieceLine(std::string_view name, bool control, bool whenChanged,
                                   bool skipped) {
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    if (count_ > kMost || name.size() > kMost - pieceNames_.size())
        Fail("a piece too large for its list of lines");
    pieceNames_ += name;
    pieceLines_.push_back({static_cast<std::uint32_t>(count_),
                           static_cast<std::uint32_t>(pieceNames_.size()), control, whenChanged,
                           skipped});
}

std::int32_t LineDataBuilder::IndexOfName(std::string_view name) {
    if (2 * (names_.size() + 1) > nameSlots_.size()) GrowNameSlots();
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(name)&mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = nameSlots_[slot];
        if (held == 0) {
            if (names_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
                Fail("more lines than the program can number");
            names_.emplace_back(name);
            nameSlots_[slot] = static_cast<std::uint32_t>(names_.size());
            return static_cast<std::int32_t>(names_.size() - 1);
        }
        if (names_[held - 1] == name) return static_cast<std::int32_t>(held - 1);
    }
}

void LineDataBuilder::GrowNameSlots() {
    constexpr std::size_t kFewestSlots = 64;
    std::vector<std::uint32_t> slots(std::max(kFewestSlots, 2 * nameSlots_.size()), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t k = 0; k < names_.size(); ++k) {
        std::size_t slot = std::hash<std::string_view>{}(names_[k]) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<std::uint32_t>(k + 1);
    }
    nameSlots_ = std::move(slots);
}

void LineDataBuilder::TakeNamesOfNumberedLines() {
    named_ = true;
    for (SurveyLine& line : data_.lines) line.number = IndexOfName(std::to_string(line.number));
}

bool LineDataBuilder::BeginLineWhenChanged(std::string_view name, bool control,
                                           const std::string& column) {
    // A piece's first row may go on with the line of the piece before: TakePiece tells.
    const bool begun = out_ != nullptr ? !pieceLines_.empty() : HasLine();
    if (begun && name == currentName_) return false;
    if (!IsLineName(name))
        Fail("'" + QuotedExcerpt(name) + "' is not a line name (" + column + ")");
    if (out_ != nullptr && !begun) {
        AddPieceLine(name, control, true, false);
        currentName_.assign(name);
        return true;
    }
    BeginLine(name, control);
    return true;
}

void LineDataBuilder::FailTooLarge(std::string_view text, double largest,
                                   const std::string& column) const {
    char limit[32];
    const auto written =
        std::to_chars(limit, limit + sizeof limit, largest, std::chars_format::scientific, 0);
    Fail("'" + QuotedExcerpt(text) +
         "' is larger than the crossing search can compute with (at most " +
         std::string(limit, written.ptr) + " in size; column " + column + ")");
}

double LineDataBuilder::ReadTime(std::string_view text, const std::string& column) {
    if (IsGap(text)) return kGap;
    if (timeForm_ == TimeForm::Recognised) {
        // The first time decides; plain numbers are told apart (hours or seconds) at the end.
        timeForm_ =
            text.find(':') != std::string_view::npos ? TimeForm::Clock : TimeForm::DecimalHours;
        recognised_ = true;
    }
    double value = 0;
    if (timeForm_ == TimeForm::Clock) {
        if (!ParseClock(text, value))
            Fail("'" + QuotedExcerpt(text) + "' is not a time hh:mm:ss (column " + column + ")");
        return value;
    }
    if (!ParseDecimal(text, value))
        Fail("'" + QuotedExcerpt(text) + "' is not a number (column " + column + ")");
    if (value < 0)
        Fail("'" + QuotedExcerpt(text) + "' is not a time of the day (column " + column + ")");
    if (value > kLargestTimeText) FailTooLarge(text, kLargestTimeText, column);
    largestTime_ = std::max(largestTime_, value);
    return timeForm_ == TimeForm::DecimalHours && !recognised_ ? value * kSecondsPerHour : value;
}

void LineDataBuilder::SetDay(std::int64_t day) {
    dated_ = true;
    if (days_.empty() || days_.back().day != day) days_.push_back({Points(), day});
}

void LineDataBuilder::SetDate(std::string_view date, const std::string& column) {
    if (IsGap(date)) {
        dayMissing_ = true;
        return;
    }
    const auto digits = ParseLineNumber(date);
    if (digits && (date.size() == 8 || date.size() == 6)) {
        const std::int64_t year = FullYear(*digits / 10000, date.size() - 4);
        const auto month = static_cast<unsigned>(*digits / 100 % 100);
        const auto day = static_cast<unsigned>(*digits % 100);
        constexpr unsigned kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
            day <= kMonthDays[month - 1] && (month != 2 || day <= 28 || IsLeapYear(year)))
            return SetDay(DaysFromCivil(year, month, day));
    }
    Fail("'" + QuotedExcerpt(date) + "' is not a date yyyymmdd or yymmdd (column " + column + ")");
}

void LineDataBuilder::SetYearAndDay(std::string_view year, std::string_view day,
                                    const std::string& columns) {
    if (IsGap(year) || IsGap(day)) {
        dayMissing_ = true;
        return;
    }
    const auto yearNumber = ParseLineNumber(year);
    const auto dayNumber = ParseLineNumber(day);
    if (yearNumber && (year.size() == 4 || year.size() == 2) && dayNumber) {
        const std::int64_t full = FullYear(*yearNumber, year.size());
        if (full >= kFirstYear && full <= kLastYear && *dayNumber >= 1 &&
            *dayNumber <= (IsLeapYear(full) ? 366 : 365))
            return SetDay(DaysFromCivil(full, 1, 1) + *dayNumber - 1);
    }
    Fail("'" + QuotedExcerpt(year) + " " + QuotedExcerpt(day) +
         "' is not a year and a day of the year (columns " + columns + ")");
}

void LineDataBuilder::AddPoint(const std::array<std::string_view, kPointValues>& values,
                               const std::array<std::string, kPointValues>& columns) {
    if (!columnsTaken_) {
        columns_ = columns;
        columnsTaken_ = true;
    }
    LinePoint& point = NewPoint();
    double* targets[kPointValues] = {&point.x, &point.y, &point.time, &point.reading};
    for (const std::size_t k : {kX, kY, kField}) {
        if (IsGap(values[k])) {
            *targets[k] = kGap;
        } else if (!ParseDecimal(values[k], *targets[k])) {
            Fail("'" + QuotedExcerpt(values[k]) + "' is not a number (column " + columns[k] + ")");
        } else if (k == kField ? std::fabs(*targets[k]) > kLargestValue
                               : std::fabs(*targets[k]) > kLargestCoordinate) {
            FailTooLarge(values[k], k == kField ? kLargestValue : kLargestCoordinate, columns[k]);
        }
    }
    point.time = data_.timed ? ReadTime(values[kTime], columns[kTime]) : 0;
    // A reading of no known day has no known time.
    if (dayMissing_) point.time = kGap;
    dayMissing_ = false;
    if (out_ == nullptr) data_.lines.back().end = data_.points.size();
}

LinePoint& LineDataBuilder::NewPoint() {
    if (out_ == nullptr) return data_.points.emplace_back();
    // The room was counted from the lines that may be rows: more rows is a fault of the count.
    if (count_ == room_) Fail("more rows than the piece was given room for");
    return out_[count_++];
}

LineData LineDataBuilder::Finish() {
    if (data_.lines.empty())
        throw Error(fileName_ + ": no line data (no \"Line\" or \"Tie\" block, no row)");
    // A file whose layout of times was recognised holds decimal hours only while no time goes
    // beyond the largest hour a survey day reaches; otherwise its numbers are seconds.
    if (recognised_ && timeForm_ == TimeForm::DecimalHours && largestTime_ <= kLargestDecimalHour) {
        for (LinePoint& point : data_.points) point.time *= kSecondsPerHour;
    }
    if (dated_ && data_.timed) {
        // Every row has its day (a parser that reads a date channel sets one for each row).
        std::int64_t first = days_.front().day;
        for (const DayRun& run : days_) first = std::min(first, run.day);
        for (std::size_t r = 0; r < days_.size(); ++r) {
            const std::size_t end =
                r + 1 < days_.size() ? days_[r + 1].firstPoint : data_.points.size();
            const double offset = static_cast<double>(days_[r].day - first) * kSecondsPerDay;
            for (std::size_t p = days_[r].firstPoint; p < end; ++p) data_.points[p].time += offset;
        }
        data_.firstDay = first;
    }
    if (named_) {
        nameSlots_ = {};
        const std::vector<std::int32_t> numbers = NumbersOfLineNames(names_);
        for (SurveyLine& line : data_.lines)
            line.number = numbers[static_cast<std::size_t>(line.number)];
        std::vector<LineNames::Entry> entries;
        entries.reserve(names_.size());
        for (std::size_t k = 0; k < names_.size(); ++k)
            entries.emplace_back(numbers[k], std::move(names_[k]));
        names_ = {};
        data_.names = LineNames(std::move(entries));
    }
    // After the numbering: a line's number is now its identity (each name has a number of its
    // own), and the first repeated line is told by it.
    DropRepeatedRows(data_);
    return std::move(data_);
}

}  // namespace kraneol
