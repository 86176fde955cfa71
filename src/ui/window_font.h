#pragma once

#include <QFont>

namespace kraneol {

// The windows' font: "MS Sans Serif" of 8 points, or the nearest narrow sans-serif font of 8
// points where it is not installed (the control sizes are laid out for its width).
QFont WindowFont();

}  // namespace kraneol
