#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// The widget tests need one QApplication for the whole run. Without a display
// (test discovery at build time, CI) they run on the offscreen platform.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
