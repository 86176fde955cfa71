#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <optional>

class QWidget;

namespace kraneol {

// Keeps a top-level window at a fixed outer size (frame included), placed at a point of the
// screen or in its centre. Qt sizes the client area, and the frame is known only once the window
// system has decorated the window, so the client size is set from an assumed frame first and
// corrected whenever the frame the window system reports differs.
class WindowPlacement : public QObject {
public:
    // `topLeft` is the frame's position on the screen; none centres the window.
    WindowPlacement(QWidget& window, QSize outerSize, std::optional<QPoint> topLeft);

    // The frame assumed until the window system tells: a sizeable frame with a caption.
    static constexpr QMargins kAssumedFrame{4, 27, 4, 4};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitClientArea(const QMargins& frame);

    QWidget& window_;
    QSize outerSize_;
    QMargins frame_;
};

}  // namespace kraneol
