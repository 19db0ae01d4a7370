// The entry of the Qt test programs: GoogleTest inside a QApplication, so widgets, Qt Quick
// windows and the event loop work in the tests. The platform comes from QT_QPA_PLATFORM
// (offscreen unless a test program for the real display says otherwise).
#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // CTest lists the tests at build time, where no platform may be set up.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
