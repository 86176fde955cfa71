#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

// The window tests need one QApplication for the whole run. They draw off screen: the platform
// is set here too, so that listing the tests at build time needs no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The windows keep their choices in the settings: the tests keep theirs apart from the
    // user's, and start from none.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("Kelmaro"), QStringLiteral("Kraneol")).clear();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
