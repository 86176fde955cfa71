/*
 * Sizes a window from an assumed frame, then moves it to the given point or centres it on the
 * primary screen.
 */
#include "window_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace kraneol {

void PlaceWindow(QWidget& window, QSize outerSize, std::optional<QPoint> topLeft) {
    // An outer size of 1000 by 760 leaves a client area of 992 by 729.
    window.resize(outerSize.width() - kAssumedFrame.left() - kAssumedFrame.right(),
                  outerSize.height() - kAssumedFrame.top() - kAssumedFrame.bottom());
    // Stays (0, 0) without a point or a screen.
    QPoint position;
    if (topLeft) {
        position = *topLeft;
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect outer(QPoint(0, 0), outerSize);
        outer.moveCenter(screen->availableGeometry().center());
        position = outer.topLeft();
    }
    // A top-level window's position is that of its frame.
    window.move(position);
}

}  // namespace kraneol
