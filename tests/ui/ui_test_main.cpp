#include <gtest/gtest.h>

#include <QApplication>

// The window tests need one QApplication for the whole run. They draw off screen: the platform
// is set here too, so that listing the tests at build time needs no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
