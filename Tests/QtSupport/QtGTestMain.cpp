// The entry of the Qt test programs that need no X server: GoogleTest inside a QApplication, so
// widgets, Qt Quick windows and the event loop work in the tests. They draw on the offscreen
// platform unless QT_QPA_PLATFORM names another, so a plain `ctest` or a run of the program
// itself works with no display and no wrapper.
#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // CTest lists the tests at build time, where no platform may be set up.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
