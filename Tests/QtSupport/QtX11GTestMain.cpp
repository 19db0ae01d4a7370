// The entry of the Qt test programs that need the real X display: GoogleTest inside a
// QApplication on the xcb platform of DISPLAY, whatever QT_QPA_PLATFORM the environment sets for
// the offscreen programs, with Qt Quick drawing in software (no GPU on the test machines).
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // CTest lists the tests at build time, where no display runs.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "These tests need an X display: run them inside scripts/with-services.\n");
        return EXIT_FAILURE;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
