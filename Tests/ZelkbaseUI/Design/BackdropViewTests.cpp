#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphericBackdropItem.hpp"
#include "ZelkbaseUI/Design/Backdrop/ZelkBackdropMotion.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"
#include "Support/TestPaths.hpp"

namespace zelk {
namespace {

bool waitUntil(const std::function<bool()>& condition, int milliseconds = 3000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::filesystem::path screenshotPath(const std::string& name) {
    const auto dir = std::filesystem::path(ZELK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return dir / (name + ".png");
}

TEST(BackdropMotionGate, OpensOnlyWhenEverythingAllowsMotion) {
    ZelkMotionGateInputs open;
    open.inWindow = open.windowVisible = open.windowExposed = true;
    EXPECT_TRUE(shouldRunMotion(open));
    const std::function<void(ZelkMotionGateInputs&)> closers[] = {
        [](auto& in) { in.motion = ZelkBackgroundMotion::static_; },
        [](auto& in) { in.reduceMotion = true; },
        [](auto& in) { in.screenAsleep = true; },
        [](auto& in) { in.applicationHidden = true; },
        [](auto& in) { in.lowPowerMode = true; },
        [](auto& in) { in.inWindow = false; },
        [](auto& in) { in.windowVisible = false; },
        [](auto& in) { in.windowMinimized = true; },
        [](auto& in) { in.windowExposed = false; },
    };
    for (std::size_t i = 0; i < std::size(closers); ++i) {
        auto in = open;
        closers[i](in);
        EXPECT_FALSE(shouldRunMotion(in)) << "closer " << i;
    }
}

TEST(BackdropConfiguration, ChangesRedoOnlyWhatTheyAffect) {
    const ZelkBackdropConfiguration base;
    struct Case {
        std::function<void(ZelkBackdropConfiguration&)> change;
        ZelkBackdropChange expected;
    };
    const Case cases[] = {
        {[](auto&) {}, ZelkBackdropChange::none},
        {[](auto& c) { c.palette = ZelkProductPalette::deepCyan; }, ZelkBackdropChange::rebuildLayers},
        {[](auto& c) { c.atmosphere = ZelkBackgroundAtmosphere::horizonDrift; }, ZelkBackdropChange::rebuildLayers},
        {[](auto& c) { c.intensity = 0.5; }, ZelkBackdropChange::rebuildLayers},
        {[](auto& c) { c.focalShiftWidth = 0.1; }, ZelkBackdropChange::relayout},
        {[](auto& c) { c.motion = ZelkBackgroundMotion::static_; }, ZelkBackdropChange::relayout},
        {[](auto& c) { c.reduceMotion = true; }, ZelkBackdropChange::relayout},
        {[](auto& c) { c.showGrain = true; }, ZelkBackdropChange::playbackOnly},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto next = base;
        cases[i].change(next);
        EXPECT_EQ(classifyChange(base, next), cases[i].expected) << "case " << i;
    }
}

TEST(BackdropGeometry, IntensityFocalShiftAndRelayoutThreshold) {
    EXPECT_EQ(clampedGroundIntensity(2), 1.35);
    EXPECT_EQ(clampedGroundIntensity(-1), 0);
    EXPECT_EQ(clampedGroundIntensity(std::nan("")), 0);
    EXPECT_EQ(clampedGroundIntensity(0.8), 0.8);
    const auto lobes = ZelkAtmosphereComposer::lobes(ZelkBackgroundAtmosphere::sidebarBloom);
    for (const auto& lobe : lobes) {
        EXPECT_LE(lobeOpacity(lobe, 1.35), 0.92);
    }
    EXPECT_EQ(lobeOpacity(lobes[0], 1.35), lobes[0].peakOpacity);
    EXPECT_DOUBLE_EQ(lobeOpacity(lobes[3], 0.5), 0.21);
    // A focal shift of a tenth of the width moves a bloom by a tenth and the shadow by a fortieth.
    const double w = 800;
    const double h = 500;
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        const auto rest = placeLobe(lobes[i], w, h, 0, 0);
        const auto shifted = placeLobe(lobes[i], w, h, 0.1, 0);
        EXPECT_NEAR(shifted.position.x - rest.position.x, i == 0 ? w / 40 : w / 10, 1e-9);
        EXPECT_EQ(shifted.position.y, rest.position.y);
        EXPECT_DOUBLE_EQ(rest.width, 2 * w * lobes[i].radiusX);
    }
    EXPECT_EQ(placeLobe(lobes[1], 1, 1, 0, 0).width, 2);
    EXPECT_FALSE(needsRelayout(800, 500, 800.4, 500));
    EXPECT_TRUE(needsRelayout(800, 500, 801, 500));
    EXPECT_TRUE(needsRelayout(800, 500, 800, 499));
}

TEST(BackdropOceanMotion, PeriodsPathsAndKeyValues) {
    const auto lobes = ZelkAtmosphereComposer::lobes(ZelkBackgroundAtmosphere::sidebarBloom);
    const ZelkCanvasPoint origin{100, 50};
    const auto shadow = oceanAnimation(origin, 800, 500, lobes[0], 0);
    EXPECT_EQ(shadow.driftDuration, 9);
    EXPECT_NEAR(shadow.scaleDuration, 7.38, 1e-12);
    EXPECT_FALSE(shadow.breath.has_value());
    ASSERT_EQ(shadow.driftPath.size(), 57U);
    EXPECT_EQ(shadow.driftPath.front(), shadow.driftPath.back());
    // θ = 0 for lobe 0: x = ox + W·0.035·0.24, y = oy + H·0.03·0.78.
    EXPECT_NEAR(shadow.driftPath[0].x, 100 + 800 * 0.035 * 0.24, 1e-9);
    EXPECT_NEAR(shadow.driftPath[0].y, 50 + 500 * 0.03 * 0.78, 1e-9);
    EXPECT_EQ(shadow.scaleX, (std::array<double, 5>{1, 1.04, 1, 1 - 0.82 * 0.04, 1}));
    const auto ambient = oceanAnimation(origin, 800, 500, lobes[3], 3);
    EXPECT_EQ(ambient.driftDuration, 16.5);
    EXPECT_NEAR(ambient.breathDuration, 11.55, 1e-12);
    ASSERT_TRUE(ambient.breath.has_value());
    EXPECT_NEAR((*ambient.breath)[2], 0.66, 1e-6);
    EXPECT_NEAR((*ambient.breath)[1], 1 - 0.45 * 0.34, 1e-6);
    const auto primary = oceanAnimation(origin, 800, 500, lobes[1], 1);
    EXPECT_NEAR((*primary.breath)[2], 0.78, 1e-6);
    // A side bloom sways little sideways and much up and down; the path's extent shows which.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : primary.driftPath) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_LT(maxX - minX, 2 * 800 * 0.085 + 1e-9);
    EXPECT_GT(maxY - minY, 500 * 0.28);
    // Sampling: one full cycle comes back to the start, half a cycle is away from it.
    const auto start = sampleOcean(ambient, 0);
    EXPECT_NEAR(start.position.x, ambient.driftPath[0].x, 1e-9);
    EXPECT_DOUBLE_EQ(start.scaleX, 1);
    EXPECT_DOUBLE_EQ(start.opacity, 1);
    const auto again = sampleOcean(ambient, 16.5 * 3);
    EXPECT_NEAR(again.position.x, start.position.x, 1e-6);
    EXPECT_NEAR(again.position.y, start.position.y, 1e-6);
    const auto half = sampleOcean(ambient, 11.55 / 2);
    EXPECT_NEAR(half.opacity, 0.66, 1e-6);
}

// A window with the ground background, as an app places it behind its content.
class BackdropWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        ui::installZelkUIModule(engine);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Zelk.UI
            Window {
                width: 640; height: 400
                ZelkGroundBackground { objectName: "ground"; palette: "deepViolet"; atmosphere: "sidebarBloom" }
            })",
                          QUrl());
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        ground = window->findChild<QQuickItem*>("ground");
        ASSERT_NE(ground, nullptr);
        backdrop = ground->property("backdrop").value<ui::ZelkAtmosphericBackdropItem*>();
        ASSERT_NE(backdrop, nullptr);
    }

    QImage grab() {
        window->show();
        EXPECT_TRUE(waitUntil([&] { return window->isExposed(); }));
        return window->grabWindow();
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* ground = nullptr;
    ui::ZelkAtmosphericBackdropItem* backdrop = nullptr;
};

TEST_F(BackdropWindow, MotionRunsOnlyWhileTheWindowIsShown) {
    EXPECT_FALSE(backdrop->motionRunning()) << "no motion before the window is shown";
    window->show();
    ASSERT_TRUE(waitUntil([&] { return backdrop->motionRunning(); }));
    const auto before = backdrop->lobeFrames()[1].position;
    ASSERT_TRUE(waitUntil([&] { return !(backdrop->lobeFrames()[1].position == before); })) << "the lobes drift";
    window->hide();
    ASSERT_TRUE(waitUntil([&] { return !backdrop->motionRunning(); }));
    // At rest the lobes sit at their laid-out positions with scale and opacity 1.
    const auto rest = placeLobe(ZelkAtmosphereComposer::lobes(ZelkBackgroundAtmosphere::sidebarBloom)[1], 640, 400, 0, 0);
    const auto frame = backdrop->lobeFrames()[1];
    EXPECT_EQ(frame.position, rest.position);
    EXPECT_EQ(frame.scaleX, 1);
    EXPECT_EQ(frame.opacity, 1);
    const int starts = backdrop->motionStartCount();
    window->show();
    ASSERT_TRUE(waitUntil([&] { return backdrop->motionRunning(); }));
    EXPECT_EQ(backdrop->motionStartCount(), starts + 1) << "motion starts afresh";
    window->showMinimized();
    EXPECT_TRUE(waitUntil([&] { return !backdrop->motionRunning(); }));
}

TEST_F(BackdropWindow, ReduceMotionAndStaticMotionHoldTheLobesStill) {
    window->show();
    ASSERT_TRUE(waitUntil([&] { return backdrop->motionRunning(); }));
    ground->setProperty("reduceMotion", true);
    EXPECT_FALSE(backdrop->motionRunning());
    ground->setProperty("reduceMotion", false);
    EXPECT_TRUE(backdrop->motionRunning());
    ground->setProperty("motion", "static");
    EXPECT_FALSE(backdrop->motionRunning());
    backdrop->setScreenAsleep(true);
    ground->setProperty("motion", "oceanDrift");
    EXPECT_FALSE(backdrop->motionRunning()) << "asleep screens keep it still";
    backdrop->setScreenAsleep(false);
    EXPECT_TRUE(backdrop->motionRunning());
}

TEST_F(BackdropWindow, SmallChangesKeepTheRunningMotion) {
    // An item of its own, unanchored, so that fractional sizes reach it.
    ui::ZelkAtmosphericBackdropItem item(window->contentItem());
    item.setSize(QSizeF(300, 200));
    window->show();
    ASSERT_TRUE(waitUntil([&] { return item.motionRunning(); }));
    const int starts = item.motionStartCount();
    const int rebuilds = item.rebuildCount();
    item.setShowGrain(true);
    EXPECT_EQ(item.motionStartCount(), starts);
    EXPECT_EQ(item.rebuildCount(), rebuilds);
    item.setWidth(300.4);
    EXPECT_EQ(item.motionStartCount(), starts) << "a 0.4 pixel resize keeps the motion";
    item.setWidth(301.4);
    EXPECT_EQ(item.motionStartCount(), starts + 1) << "a 1 pixel resize restarts it";
    item.setFocalShift(QSizeF(0.1, 0));
    EXPECT_EQ(item.motionStartCount(), starts + 2) << "a focal shift lays out and restarts";
    EXPECT_EQ(item.rebuildCount(), rebuilds);
    item.setIntensity(0.5);
    EXPECT_EQ(item.rebuildCount(), rebuilds + 1);
    EXPECT_EQ(item.acceptedMouseButtons(), Qt::NoButton);
    ground->setProperty("intensity", 2.0);
    EXPECT_EQ(backdrop->intensity(), 1.35);
    EXPECT_FALSE(ground->isEnabled());
}

TEST_F(BackdropWindow, PaintsTheBaseAndTheGlowsOfEveryLayout) {
    ground->setProperty("motion", "static");
    for (const auto atmosphere : concreteAtmosphereCases()) {
        ground->setProperty("atmosphere", QString::fromUtf8(atmosphere.rawValue()));
        const QImage image = grab().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.width(), 640);
        image.save(QString::fromStdString(screenshotPath("backdrop-" + std::string(atmosphere.rawValue())).string()));
        // The primary bloom's centre is brighter and more violet than the base far from every glow.
        const auto lobes = ZelkAtmosphereComposer::lobes(atmosphere);
        const auto centre = placeLobe(lobes[1], 640, 400, 0, 0).position;
        const QColor glow = image.pixelColor(std::clamp(int(centre.x), 0, 639), std::clamp(int(centre.y), 0, 399));
        EXPECT_GT(glow.red(), 0x40) << atmosphere.rawValue();
        EXPECT_GT(glow.blue(), glow.green() + 0x30) << atmosphere.rawValue();
    }
    // With every glow at zero the base gradient alone shows: its middle stop is the abyss colour.
    ground->setProperty("atmosphere", "horizonDrift");
    ground->setProperty("intensity", 0.0);
    const QImage flat = grab().convertToFormat(QImage::Format_RGB32);
    const QColor top = flat.pixelColor(320, 0);
    EXPECT_NEAR(top.red(), 0x0B, 2);
    EXPECT_NEAR(top.green(), 0x06, 2);
    EXPECT_NEAR(top.blue(), 0x1C, 2);
}

TEST_F(BackdropWindow, DriftStepsMoveTheLayersWithoutDrawingThemAgain) {
    window->show();
    ASSERT_TRUE(waitUntil([&] { return backdrop->motionRunning(); }));
    const int renders = backdrop->imageRenderCount();
    for (int step = 0; step < 3; ++step) {
        const auto before = backdrop->lobeFrames()[1].position;
        ASSERT_TRUE(waitUntil([&] { return !(backdrop->lobeFrames()[1].position == before); })) << "step " << step;
    }
    EXPECT_EQ(backdrop->imageRenderCount(), renders) << "the layers are drawn once per size";
    window->resize(700, 420);
    ASSERT_TRUE(waitUntil([&] { return backdrop->imageRenderCount() == renders + 1; })) << "and again for a new size";
}

TEST_F(BackdropWindow, TheWindowShowsTheComposedBackdrop) {
    ground->setProperty("motion", "static");
    const QImage shown = grab().convertToFormat(QImage::Format_RGB32);
    const QImage composed = backdrop->composedImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), composed.size());
    int largest = 0;
    for (int y = 0; y < shown.height(); y += 7) {
        for (int x = 0; x < shown.width(); x += 7) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = composed.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // The window shows the frame composed at a reduced size: the soft ramps differ by a level or two.
    EXPECT_LE(largest, 4);
}

TEST_F(BackdropWindow, PalettesTintTheBackdrop) {
    ground->setProperty("motion", "static");
    ground->setProperty("atmosphere", "automatic");
    // The test program's own Info.plist names a family app; an outside app follows its palette.
    backdrop->setBundleIdentifier("org.example.viewer");
    for (const auto palette : ZelkProductPalette::allCases()) {
        ground->setProperty("palette", QString::fromUtf8(palette.rawValue()));
        EXPECT_EQ(backdrop->resolvedAtmosphere().toStdString(), palette.defaultAtmosphere().rawValue());
        const QImage image = grab();
        image.save(QString::fromStdString(screenshotPath("backdrop-palette-" + std::string(palette.rawValue())).string()));
    }
    backdrop->setBundleIdentifier("com.halvero.example");
    EXPECT_EQ(backdrop->resolvedAtmosphere(), "stageSpotlight");
}

} // namespace
} // namespace zelk
