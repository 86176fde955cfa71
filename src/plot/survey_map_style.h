#pragma once

#include <QColor>
#include <QString>

// The sizes and colours the parts of the survey map share.
namespace kraneol::map_style {

// Sizes in pixels.
inline constexpr double kMargin = 10;
inline constexpr double kLegendWidth = 150;
inline constexpr double kDotRadius = 3.5;
inline constexpr double kRingRadius = 7;
inline constexpr double kRingWidth = 1.6;

inline constexpr QColor kInk(40, 40, 40);
inline constexpr QColor kFrame(150, 150, 150);
inline constexpr QColor kSurveyTrack(165, 165, 165);
inline constexpr QColor kControlTrack(118, 42,
                                      131);  // purple: apart from the ramp's blues and reds

inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

inline QString Number(double value, int decimals) {
    return QString::number(value + 0.0, 'f', decimals);  // + 0.0: no "-0"
}

}  // namespace kraneol::map_style
