// The entry of the Qt test programs: GoogleTest inside a QApplication, so widgets, Qt Quick
// windows and the event loop work in the tests. The platform comes from QT_QPA_PLATFORM
// (offscreen unless a test program for the real display says otherwise).
#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // Test discovery runs the program at build time, where no display may exist.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
