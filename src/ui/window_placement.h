#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <optional>

class QWidget;

namespace kraneol {

// The frame a top-level window is given around its client area: a sizeable border and a
// caption. Qt sizes the client area, and what the window system reports of the real frame is
// not dependable on X11 (it may come late, or not at all), so windows are sized from this one.
inline constexpr QMargins kAssumedFrame{4, 27, 4, 4};

// Sizes a top-level window so that with its frame it measures `outerSize`, and puts its frame
// at `topLeft` on the screen, or in the centre of the primary screen when none is given.
void PlaceWindow(QWidget& window, QSize outerSize, std::optional<QPoint> topLeft);

}  // namespace kraneol
