// The app's frameless windows behave as windows, driven from outside as a person would with the
// mouse: the studio's corner resizes it (never below its minimum), the palette's background moves
// it, and on a screen smaller than either they are kept whole inside it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Support/X11Desktop.hpp"
#include "ZelkoraApp/ViewModels/Studio/StudioWindowModel.hpp"
#include "ZelkoraApp/Views/ZelkoraChildX11.hpp"
#include "Support/TestPaths.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using zelkora::testing::eventually;
using zelkora::testing::xdotool;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the window stands on the root window, as the window manager placed it.
std::optional<Geometry> geometryOf(const QString& window) {
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    Geometry g;
    int found = 0;
    for (const QString& line : shell.split(QLatin1Char('\n'))) {
        const auto value = [&](const char* key, int& into) {
            if (line.startsWith(QLatin1String(key))) {
                into = line.section(QLatin1Char('='), 1).toInt();
                ++found;
            }
        };
        value("X=", g.x);
        value("Y=", g.y);
        value("WIDTH=", g.width);
        value("HEIGHT=", g.height);
    }
    if (found != 4) {
        return std::nullopt;
    }
    return g;
}

// Presses, moves in a few steps (as a hand does) and releases the first button.
void drag(int fromX, int fromY, int toX, int toY) {
    xdotool({QStringLiteral("mousemove"), QString::number(fromX), QString::number(fromY)});
    std::this_thread::sleep_for(100ms);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    std::this_thread::sleep_for(150ms);
    for (int step = 1; step <= 5; ++step) {
        xdotool({QStringLiteral("mousemove"), QString::number(fromX + (toX - fromX) * step / 5),
                 QString::number(fromY + (toY - fromY) * step / 5)});
        std::this_thread::sleep_for(60ms);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

class FramelessWindowsX11Tests : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "xdotool is not installed";
        }
    }
    void TearDown() override { zelkora::testing::stopZelkoraChild(app); }

    void start() { ASSERT_TRUE(zelkora::testing::startZelkoraChild(app, home)); }

    // The app's visible window titled exactly `name`: the palette's title is the app's name, the
    // studio's (shown from start-up on) says more.
    QString visibleWindow(const QString& name = paletteTitle) {
        return zelkora::testing::visibleWindowOf(app, [&](const QString& title) { return title == name; });
    }

    // Presses `chord` until a window of the app (named `name`, when given) shows: the app may not
    // hold its hot keys yet.
    QString showWith(const QString& chord, const QString& name = paletteTitle) {
        QString window;
        eventually(
            [&] {
                xdotool({QStringLiteral("key"), chord});
                return eventually([&] { return !(window = visibleWindow(name)).isEmpty(); }, 1500ms);
            },
            20s);
        return window;
    }

    QString openStudio() { return showWith(QStringLiteral("ctrl+alt+space"), studioTitle); }

    static inline const QString paletteTitle = QStringLiteral("Zelkora");
    static inline const QString studioTitle = QStringLiteral("Zelkora — by Halvero");

    zelk::testing::TempHome home;
    QProcess app;
};

TEST_F(FramelessWindowsX11Tests, DraggingTheStudiosCornerResizesItDownToItsMinimum) {
    start();
    const QString studio = openStudio();
    ASSERT_FALSE(studio.isEmpty()) << "the suite hub's hot key showed no studio";
    std::optional<Geometry> before;
    ASSERT_TRUE(eventually([&] { return (before = geometryOf(studio)) && before->width > 0; }));
    // Everything of it is drawn before the pointer comes: the edges take presses from then on.
    std::this_thread::sleep_for(500ms);

    // The bottom-right corner, pulled 100 by 50 pixels inwards (outwards the screen's edge is near).
    const int cornerX = before->x + before->width - 3;
    const int cornerY = before->y + before->height - 3;
    drag(cornerX, cornerY, cornerX - 100, cornerY - 50);
    std::optional<Geometry> grown;
    EXPECT_TRUE(eventually([&] {
        grown = geometryOf(studio);
        return grown && grown->width == before->width - 100 && grown->height == before->height - 50;
    })) << "size after the drag: " << (grown ? grown->width : 0) << "x" << (grown ? grown->height : 0);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->x, before->x) << "the opposite corner stays put";
    EXPECT_EQ(grown->y, before->y);

    // Pulled far inwards, it stops at its minimum.
    const int grownX = grown->x + grown->width - 3;
    const int grownY = grown->y + grown->height - 3;
    drag(grownX, grownY, grownX - 700, grownY - 500);
    std::optional<Geometry> shrunk;
    EXPECT_TRUE(eventually([&] {
        shrunk = geometryOf(studio);
        return shrunk && shrunk->width < grown->width;
    }));
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->width, zelkora::StudioWindowModel::minimumWidth);
    EXPECT_EQ(shrunk->height, zelkora::StudioWindowModel::minimumHeight);
}

TEST_F(FramelessWindowsX11Tests, DraggingThePalettesBackgroundMovesIt) {
    start();
    const QString palette = showWith(QStringLiteral("alt+space"));
    ASSERT_FALSE(palette.isEmpty()) << "Alt+Space showed no palette";
    eventually([&] { return xdotool({QStringLiteral("getactivewindow")}) == palette; });
    std::optional<Geometry> before;
    ASSERT_TRUE(eventually([&] { return (before = geometryOf(palette)) && before->width == 680; }));
    std::this_thread::sleep_for(300ms);

    // The footer between the app's name and the key hints is background.
    const int fromX = before->x + 180;
    const int fromY = before->y + before->height - 17;
    drag(fromX, fromY, fromX - 70, fromY - 40);
    std::optional<Geometry> moved;
    EXPECT_TRUE(eventually([&] {
        moved = geometryOf(palette);
        return moved && moved->x == before->x - 70 && moved->y == before->y - 40;
    })) << "moved to " << (moved ? moved->x : 0) << "," << (moved ? moved->y : 0) << " from " << before->x << ","
        << before->y;
    EXPECT_EQ(visibleWindow(), palette) << "the palette stays open while it is moved";
    EXPECT_EQ(moved ? moved->width : 0, before->width);
}

// One of the window's shapes (ShapeBounding, ShapeInput) as rectangles; one rectangle of the whole
// window means unshaped.
std::vector<XRectangle> shapeOf(const QString& window, int kind) {
    std::vector<XRectangle> rectangles;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return rectangles;
    }
    int count = 0;
    int ordering = 0;
    XRectangle* shape = XShapeGetRectangles(display, window.toULong(), kind, &count, &ordering);
    for (int i = 0; i < count; ++i) {
        rectangles.push_back(shape[i]);
    }
    if (shape != nullptr) {
        XFree(shape);
    }
    XCloseDisplay(display);
    return rectangles;
}

std::vector<XRectangle> boundingShape(const QString& window) { return shapeOf(window, ShapeBounding); }

// Where the window takes the pointer.
std::vector<XRectangle> inputShape(const QString& window) { return shapeOf(window, ShapeInput); }

bool containsPoint(const std::vector<XRectangle>& shape, int x, int y) {
    for (const auto& r : shape) {
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
            return true;
        }
    }
    return false;
}

bool compositorRuns() {
    QProcess probe;
    probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    probe.waitForFinished(3000);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    const bool owned = XGetSelectionOwner(display, selection) != None;
    XCloseDisplay(display);
    return owned;
}

TEST_F(FramelessWindowsX11Tests, WithoutACompositorThePaletteTakesItsRoundedShape) {
    if (QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty()) {
        GTEST_SKIP() << "picom is not installed";
    }
    ASSERT_FALSE(compositorRuns()) << "the test display starts without a compositor";
    // A light desktop, so that the corners show whether it or the panel's dark fill is there.
    QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#c8c8c8")});
    start();
    const QString palette = showWith(QStringLiteral("alt+space"));
    ASSERT_FALSE(palette.isEmpty()) << "Alt+Space showed no palette";
    std::optional<Geometry> frame;
    ASSERT_TRUE(eventually([&] { return (frame = geometryOf(palette)) && frame->width == 680; }));

    std::vector<XRectangle> shape;
    ASSERT_TRUE(eventually([&] { return (shape = boundingShape(palette)).size() > 1; })) << "the palette is unshaped";
    EXPECT_FALSE(containsPoint(shape, 1, 1)) << "the top-left corner is cut away";
    EXPECT_FALSE(containsPoint(shape, 678, 458)) << "and the bottom-right one";
    EXPECT_TRUE(containsPoint(shape, 340, 1)) << "the top edge's middle stays";
    EXPECT_TRUE(containsPoint(shape, 20, 20));
    std::this_thread::sleep_for(400ms);
    const QString shot = QStringLiteral(ZELK_BINARY_DIR "/screenshots/palette-without-compositor.png");
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                       QStringLiteral("%1x%2+%3+%4").arg(frame->width + 40).arg(frame->height + 40).arg(frame->x - 20).arg(frame->y - 20),
                       shot});

    // A compositor starting clears the shape (the window's transparency rounds it then), and
    // its end brings the shape back.
    QProcess compositor;
    compositor.start(QStringLiteral("picom"), {QStringLiteral("--backend"), QStringLiteral("xrender"),
                                               QStringLiteral("--config"), QStringLiteral("/dev/null")});
    ASSERT_TRUE(compositor.waitForStarted(5000));
    ASSERT_TRUE(eventually([] { return compositorRuns(); }));
    EXPECT_TRUE(eventually([&] {
        shape = boundingShape(palette);
        return shape.size() == 1 && containsPoint(shape, 1, 1);
    })) << "the shape stays while a compositor runs";
    compositor.terminate();
    compositor.waitForFinished(5000);
    EXPECT_TRUE(eventually([&] { return boundingShape(palette).size() > 1; })) << "the shape is back";
    QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("black")});
}

// The root window's pixels in `area` as a person sees them (the compositor's output included).
QImage captureRoot(const Geometry& area, const QString& savedAs) {
    std::error_code ignored;
    fs::create_directories(fs::path(savedAs.toStdString()).parent_path(), ignored);
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                       QStringLiteral("%1x%2+%3+%4").arg(area.width).arg(area.height).arg(area.x).arg(area.y),
                       QStringLiteral("+repage"), savedAs});
    return QImage(savedAs);
}

// The panel's shadow (black 0.38, blurred 26, 12 down) reaches three standard deviations (13
// each) past the panel moved down by 12: this much room on each side of the 680 by 460 panel.
constexpr int shadowLeft = 39;
constexpr int shadowTop = 39 - 12;
constexpr int shadowRight = 39;
constexpr int shadowBottom = 39 + 12;

TEST_F(FramelessWindowsX11Tests, WithACompositorThePaletteCastsItsShadowAndOnlyThePanelTakesThePointer) {
    if (QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty()) {
        GTEST_SKIP() << "picom is not installed";
    }
    ASSERT_FALSE(compositorRuns()) << "the test display starts without a compositor";
    QProcess compositor;
    compositor.start(QStringLiteral("picom"), {QStringLiteral("--backend"), QStringLiteral("xrender"),
                                               QStringLiteral("--config"), QStringLiteral("/dev/null")});
    ASSERT_TRUE(compositor.waitForStarted(5000));
    struct Cleanup {
        QProcess& compositor;
        ~Cleanup() {
            if (compositor.state() != QProcess::NotRunning) {
                compositor.terminate();
                compositor.waitForFinished(5000);
            }
        }
    } cleanup{compositor};
    ASSERT_TRUE(eventually([] { return compositorRuns(); }));
    start();
    // The studio, shown at start-up, goes out of the way so the desktop lies behind the palette.
    const QString studio = openStudio();
    ASSERT_FALSE(studio.isEmpty()) << "the suite hub's hot key showed no studio";
    xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), studio});

    QString palette = showWith(QStringLiteral("alt+space"));
    ASSERT_FALSE(palette.isEmpty()) << "Alt+Space showed no palette";
    std::optional<Geometry> window;
    ASSERT_TRUE(eventually([&] {
        window = geometryOf(palette);
        return window && window->width == 680 + shadowLeft + shadowRight &&
               window->height == 460 + shadowTop + shadowBottom;
    })) << "window " << (window ? window->width : 0) << "x" << (window ? window->height : 0);
    const Geometry panel{window->x + shadowLeft, window->y + shadowTop, 680, 460};

    // The panel sits where it would without a shadow: centred on the screen, 40 above the middle.
    const QStringList screen =
        xdotool({QStringLiteral("getdisplaygeometry")}).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(screen.size(), 2);
    EXPECT_EQ(panel.x, (screen[0].toInt() - 680) / 2);
    EXPECT_EQ(panel.y, std::min(screen[1].toInt() / 2 - 230 - 40, screen[1].toInt() - 24 - 460));

    // Unshaped (the compositor shows the window's transparency), taking the pointer only inside
    // the panel's rounded outline.
    EXPECT_EQ(boundingShape(palette).size(), 1u);
    std::vector<XRectangle> input;
    ASSERT_TRUE(eventually([&] { return (input = inputShape(palette)).size() > 1; })) << "no input shape";
    EXPECT_TRUE(containsPoint(input, shadowLeft + 340, shadowTop + 230)) << "the panel's middle";
    EXPECT_TRUE(containsPoint(input, shadowLeft + 20, shadowTop + 20));
    EXPECT_FALSE(containsPoint(input, shadowLeft + 1, shadowTop + 1)) << "outside the rounded corner";
    EXPECT_FALSE(containsPoint(input, shadowLeft / 2, shadowTop + 230)) << "the shadow on the left";
    EXPECT_FALSE(containsPoint(input, shadowLeft + 340, shadowTop + 460 + shadowBottom / 2)) << "the shadow below";

    // What a person sees: the desktop darkened below the panel, most just under its bottom edge,
    // fading out before the window's edges.
    std::this_thread::sleep_for(600ms);
    const QImage shot = captureRoot(*window, QStringLiteral(ZELK_BINARY_DIR "/screenshots/palette-with-compositor.png"));
    ASSERT_FALSE(shot.isNull());
    const auto grey = [&](int x, int y) { return qGray(shot.pixel(x, y)); };
    // The compositor paints the desktop itself (a plain grey where no wallpaper is set).
    const int desktop = grey(2, 2);
    EXPECT_NEAR(grey(window->width - 3, 2), desktop, 2) << "the window's top corners are beyond the shadow";
    EXPECT_NEAR(grey(window->width / 2, window->height - 2), desktop, 6) << "the shadow fades out below";
    const int underEdge = grey(shadowLeft + 340, shadowTop + 460 + 6);
    const int further = grey(shadowLeft + 340, shadowTop + 460 + 30);
    EXPECT_LT(underEdge, desktop - 25) << "a clear shadow just under the panel";
    EXPECT_LT(underEdge, further) << "darker near the panel";
    EXPECT_LT(further, desktop - 3) << "still some shadow further down";
    EXPECT_LT(grey(shadowLeft - 6, shadowTop + 230), desktop - 10) << "and beside it";
    EXPECT_LT(underEdge, grey(shadowLeft + 340, shadowTop - 6)) << "the shadow falls downwards";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(eventually([&] { return visibleWindow().isEmpty(); }));

    // A click in the shadow reaches the window beneath it: the studio takes the focus from the
    // palette, which therefore goes away.
    ASSERT_EQ(openStudio(), studio);
    ASSERT_TRUE(eventually([&] { return xdotool({QStringLiteral("getactivewindow")}) == studio; }));
    palette = showWith(QStringLiteral("alt+space"));
    ASSERT_FALSE(palette.isEmpty());
    ASSERT_TRUE(eventually([&] { return xdotool({QStringLiteral("getactivewindow")}) == palette; }));
    ASSERT_TRUE(eventually([&] { return (window = geometryOf(palette)) && window->width > 680; }));
    std::this_thread::sleep_for(300ms);
    xdotool({QStringLiteral("mousemove"), QString::number(window->x + shadowLeft + 340),
             QString::number(window->y + window->height - 8)});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(eventually([&] { return xdotool({QStringLiteral("getactivewindow")}) == studio; }))
        << "the click did not reach the studio";
    EXPECT_TRUE(eventually([&] { return visibleWindow().isEmpty(); })) << "the palette stayed";

    // The compositor goes while the palette is open: the window becomes the panel, where the
    // panel was, shaped to its outline and taking the pointer everywhere inside it.
    palette = showWith(QStringLiteral("alt+space"));
    ASSERT_FALSE(palette.isEmpty());
    ASSERT_TRUE(eventually([&] { return (window = geometryOf(palette)) && window->width > 680; }));
    const Geometry shown{window->x + shadowLeft, window->y + shadowTop, 680, 460};
    compositor.terminate();
    compositor.waitForFinished(5000);
    std::optional<Geometry> bare;
    EXPECT_TRUE(eventually([&] {
        bare = geometryOf(palette);
        return bare && bare->width == 680 && bare->height == 460;
    })) << "window " << (bare ? bare->width : 0) << "x" << (bare ? bare->height : 0);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->x, shown.x);
    EXPECT_EQ(bare->y, shown.y);
    EXPECT_TRUE(eventually([&] { return boundingShape(palette).size() > 1; })) << "shaped again";
    EXPECT_TRUE(eventually([&] {
        const auto whole = inputShape(palette);
        return containsPoint(whole, 340, 458) && containsPoint(whole, 2, 230);
    })) << "the whole panel takes the pointer again";
    std::this_thread::sleep_for(400ms);
    captureRoot({bare->x - 20, bare->y - 20, 700, 500},
                QStringLiteral(ZELK_BINARY_DIR "/screenshots/palette-compositor-stopped.png"));
}

TEST_F(FramelessWindowsX11Tests, OnASmallScreenThePaletteAndTheStudioFitInside) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    }
    // Children started from here (the app, xdotool) use the small screen.
    zelkora::testing::PrivateDisplay screen(640, 480);
    ASSERT_TRUE(screen.ready()) << "the 640x480 display did not come up: " << screen.failure();
    start();
    const auto inside = [](const Geometry& g) {
        return g.x >= 0 && g.y >= 0 && g.x + g.width <= 640 && g.y + g.height <= 480 && g.width > 0;
    };

    const QString palette = showWith(QStringLiteral("alt+space"));
    ASSERT_FALSE(palette.isEmpty()) << "Alt+Space showed no palette";
    std::optional<Geometry> panel;
    EXPECT_TRUE(eventually([&] { return (panel = geometryOf(palette)) && inside(*panel); }))
        << "palette at " << (panel ? panel->x : 0) << "," << (panel ? panel->y : 0) << " size "
        << (panel ? panel->width : 0) << "x" << (panel ? panel->height : 0);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(eventually([&] { return visibleWindow().isEmpty(); }));

    const QString studio = openStudio();
    ASSERT_FALSE(studio.isEmpty()) << "the suite hub's hot key showed no studio";
    std::optional<Geometry> window;
    EXPECT_TRUE(eventually([&] { return (window = geometryOf(studio)) && inside(*window); }))
        << "studio at " << (window ? window->x : 0) << "," << (window ? window->y : 0) << " size "
        << (window ? window->width : 0) << "x" << (window ? window->height : 0);
    zelkora::testing::stopZelkoraChild(app);
}

// A panel along the top edge of the display DISPLAY names, as a desktop's bar is: a dock window
// with struts, and the work area (_NET_WORKAREA) without its band.
class TopPanel {
  public:
    explicit TopPanel(int width, int height) : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            return;
        }
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, unsigned(width), unsigned(height),
                                      0, 0, 0x303030);
        const auto atom = [&](const char* name) { return XInternAtom(display_, name, False); };
        const Atom dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        XChangeProperty(display_, window_, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&dock), 1);
        const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
        XChangeProperty(display_, window_, atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut), 12);
        XChangeProperty(display_, window_, atom("_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut), 4);
        // Where a bar stands, not where the window manager would place a new window.
        XSizeHints hints{};
        hints.flags = USPosition | PPosition;
        XSetWMNormalHints(display_, window_, &hints);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    // Announces the work area without the panel's band, as a panel's desktop does: the test
    // display's openbox does not count a dock's struts by itself.
    void announceWorkArea(int width, int height, int panel) {
        const long workArea[4] = {0, panel, width, height - panel};
        XChangeProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_WORKAREA", False),
                        XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(workArea), 4);
        XSync(display_, False);
    }
    ~TopPanel() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    TopPanel(const TopPanel&) = delete;
    TopPanel& operator=(const TopPanel&) = delete;
    bool ok() const { return display_ != nullptr; }

  private:
    Display* display_;
    ::Window window_ = 0;
};

// The work area the window manager announces: x, y, width, height.
std::optional<Geometry> workArea() {
    QProcess probe;
    probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    probe.waitForFinished(3000);
    const QString line = QString::fromLatin1(probe.readAllStandardOutput());
    const QStringList values = line.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (values.size() < 4) {
        return std::nullopt;
    }
    return Geometry{values[0].trimmed().toInt(), values[1].trimmed().toInt(), values[2].trimmed().toInt(),
                    values[3].trimmed().toInt()};
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    int panel; // the height of a panel along the top edge; 0 for none
    friend void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }
};

class StudioAtStartX11Tests : public FramelessWindowsX11Tests, public ::testing::WithParamInterface<ScreenCase> {};

// The studio the app opens at start lies inside the screen's work area, whatever the screen.
TEST_P(StudioAtStartX11Tests, TheStudioShownAtStartLiesInsideTheWorkArea) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    }
    const ScreenCase& screen = GetParam();
    zelkora::testing::PrivateDisplay display(screen.width, screen.height);
    ASSERT_TRUE(display.ready()) << display.failure();
    std::optional<TopPanel> panel;
    const Geometry expected{0, screen.panel, screen.width, screen.height - screen.panel};
    if (screen.panel > 0) {
        panel.emplace(screen.width, screen.panel);
        ASSERT_TRUE(panel->ok());
    }
    std::optional<Geometry> area;
    ASSERT_TRUE(eventually([&] {
        if (panel) {
            panel->announceWorkArea(screen.width, screen.height, screen.panel);
        }
        area = workArea();
        return area && area->y == expected.y && area->height == expected.height;
    })) << "the work area never left out the panel";
    start();
    const auto inside = [&](const Geometry& g) {
        return g.width > 0 && g.x >= expected.x && g.y >= expected.y && g.x + g.width <= expected.x + expected.width &&
               g.y + g.height <= expected.y + expected.height;
    };
    QString studio;
    std::optional<Geometry> window;
    // Shown at start and fronted a moment later: inside from the first and after that.
    EXPECT_TRUE(eventually(
        [&] {
            studio = zelkora::testing::visibleStudioOf(app);
            return !studio.isEmpty() && (window = geometryOf(studio)) && inside(*window);
        },
        20s))
        << "studio at " << (window ? window->x : 0) << "," << (window ? window->y : 0) << " size "
        << (window ? window->width : 0) << "x" << (window ? window->height : 0);
    eventually([] { return false; }, 1s);
    window = geometryOf(studio);
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(inside(*window)) << "moved out after it was fronted: " << window->x << "," << window->y << " "
                                 << window->width << "x" << window->height;
    if (panel) {
        // The panel grows while the studio shows: the studio follows what is left of the screen.
        const int grown = 2 * screen.panel;
        EXPECT_TRUE(eventually([&] {
            panel->announceWorkArea(screen.width, screen.height, grown);
            return (window = geometryOf(studio)) && window->y >= grown && window->y + window->height <= screen.height;
        })) << "after the work area shrank the studio stands at " << window->x << "," << window->y << " "
            << window->width << "x" << window->height;
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        fs::create_directories(ZELK_BINARY_DIR "/screenshots");
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           QStringLiteral(ZELK_BINARY_DIR "/screenshots/studio-at-start-%1.png")
                               .arg(QString::fromLatin1(screen.name))});
    }
    zelkora::testing::stopZelkoraChild(app);
}

INSTANTIATE_TEST_SUITE_P(Screens, StudioAtStartX11Tests,
                         ::testing::Values(ScreenCase{"w1024x600", 1024, 600, 0}, ScreenCase{"w640x480", 640, 480, 0},
                                           ScreenCase{"w1366x768panel", 1366, 768, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
