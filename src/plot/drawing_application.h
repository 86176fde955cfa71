#pragma once

#include <memory>

class QGuiApplication;

namespace kraneol {

// A QGuiApplication for drawing pictures where the program has none of its own (kraneol-batch),
// for the life of the object. When an application exists already it does nothing. Otherwise it
// makes one on Qt's offscreen platform, unless QT_QPA_PLATFORM names another: the program draws
// into files only and needs no display, nor fails for lack of one.
class DrawingApplication {
public:
    DrawingApplication();
    ~DrawingApplication();
    DrawingApplication(const DrawingApplication&) = delete;
    DrawingApplication& operator=(const DrawingApplication&) = delete;

private:
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace kraneol
