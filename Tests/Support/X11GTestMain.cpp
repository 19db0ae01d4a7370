// The entry of the X11 test programs without Qt: they press keys, grab hot keys and own the
// clipboard on the display that DISPLAY names. Without one, every test would fail on its own
// with the same cause; the program says it once instead.
#include <cstdio>
#include <cstdlib>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // CTest lists the tests at build time, where no display runs.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "These tests need an X display: run them inside scripts/with-services.\n");
        return EXIT_FAILURE;
    }
    return RUN_ALL_TESTS();
}
