#include <gtest/gtest.h>

#include "plot/drawing_application.h"

// The picture's tests draw text, which needs one application for the whole run: the one
// kraneol-batch makes for "plot", on the offscreen platform.
int main(int argc, char** argv) {
    const kraneol::DrawingApplication application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
