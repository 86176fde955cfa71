#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace kraneol {

WindowPlacement::WindowPlacement(QWidget& window, QSize outerSize, std::optional<QPoint> topLeft)
    : QObject(&window), window_(window), outerSize_(outerSize) {
    FitClientArea(kAssumedFrame);
    QPoint position;
    if (topLeft) {
        position = *topLeft;
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect outer(QPoint(0, 0), outerSize_);
        outer.moveCenter(screen->availableGeometry().center());
        position = outer.topLeft();
    }
    // A top-level window's position is that of its frame.
    window_.move(position);
    window_.installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::Show || event->type() == QEvent::Move)) {
        const QRect frame = window_.frameGeometry();
        const QRect client = window_.geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        if (margins != frame_) FitClientArea(margins);
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::FitClientArea(const QMargins& frame) {
    frame_ = frame;
    window_.resize(outerSize_.width() - frame.left() - frame.right(),
                   outerSize_.height() - frame.top() - frame.bottom());
}

}  // namespace kraneol
