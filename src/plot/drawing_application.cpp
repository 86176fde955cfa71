#include "drawing_application.h"

#include <QGuiApplication>
#include <cstdlib>

namespace kraneol {
namespace {

// QGuiApplication keeps references to these for its whole life.
int argumentCount = 1;
char programName[] = "kraneol-batch";
char* arguments[] = {programName, nullptr};

// Start-up notes of the platform (no XDG_RUNTIME_DIR and the like) are no concern of a program
// that only draws into files; they are not let through to stderr, where the user's messages go.
void QuietStartUp(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) std::abort();
}

}  // namespace

DrawingApplication::DrawingApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(QuietStartUp);
    application_ = std::make_unique<QGuiApplication>(argumentCount, arguments);
    qInstallMessageHandler(previous);
}

DrawingApplication::~DrawingApplication() = default;

}  // namespace kraneol
