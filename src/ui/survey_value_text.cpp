/*
 * Turns times, values and line numbers into display text. The functions share no state; the two
 * that take a double return a dash for NaN or infinity before doing any arithmetic.
 */
#include "survey_value_text.h"

#include <cmath>

#include "crossover/line_data.h"
#include "data/hour_count.h"
#include "levelling/leave_out_crossings.h"

namespace kraneol {

QString ClockText(double seconds, int decimals) {
    // llround has no defined result for NaN or infinity, so such times must leave here.
    if (!std::isfinite(seconds)) return QStringLiteral("—");
    const double scale = std::pow(10.0, decimals);
    // The day's seconds rounded to the digits shown, so that 59.96 s shows as the next minute.
    const double day =
        std::fmod(std::fmod(seconds, kSecondsPerDay) + kSecondsPerDay, kSecondsPerDay);
    // The remainder wraps a time rounded up to midnight: 86399.96 s with one decimal gives 864000
    // units, which becomes 0 and shows as 00:00:00.0.
    const long long units = std::llround(day * scale) % std::llround(kSecondsPerDay * scale);
    const auto perSecond = static_cast<long long>(scale);
    const long long whole = units / perSecond;
    const auto hour = static_cast<long long>(kSecondsPerHour);
    constexpr long long kMinute = 60;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(whole / hour % kHourCount, 2, 10, QLatin1Char('0'))
                       .arg(whole % hour / kMinute, 2, 10, QLatin1Char('0'))
                       .arg(whole % kMinute, 2, 10, QLatin1Char('0'));
    if (decimals > 0)
        text += QStringLiteral(".%1").arg(units % perSecond, decimals, 10, QLatin1Char('0'));
    return text;
}

QString ValueText(double value, NumberFormat format, int decimals) {
    if (!std::isfinite(value)) return QStringLiteral("—");
    // Adding 0.0 turns negative zero into plain zero, which shows no minus sign.
    QString text = QString::number(value + 0.0, 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(format.decimalSeparator));
    return text;
}

QString ShownLineName(const LineNames& names, std::int32_t number) {
    return QString::fromStdString(LineName(names, number));
}

}  // namespace kraneol
