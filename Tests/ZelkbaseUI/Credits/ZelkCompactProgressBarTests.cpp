#include <gtest/gtest.h>

#include <QQuickItem>

#include "ZelkbaseUI/QmlScene.hpp"

namespace zelk::ui {
namespace {

using testing::probe;

// Four bars on a dark ground: empty, a tiny fraction, half, and an overfull ratio.
TEST(ZelkCompactProgressBar, DrawsTheTrackAndAClampedFillWithAVisibleMinimum) {
    testing::QmlScene scene(R"(
import QtQuick
import Zelk.UI
Rectangle {
    width: 140; height: 80; color: "#000000"
    Column {
        x: 20; y: 10; spacing: 12
        ZelkCompactProgressBar { objectName: "empty"; width: 100; ratio: 0; tint: "#ff0000" }
        ZelkCompactProgressBar { objectName: "tiny"; width: 100; ratio: 0.001; tint: "#ff0000" }
        ZelkCompactProgressBar { objectName: "half"; width: 100; ratio: 0.5; tint: "#ff0000" }
        ZelkCompactProgressBar { objectName: "over"; width: 100; ratio: 1.7; tint: "#ff0000" }
    }
}
)",
                            QSize(140, 80));
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    const QImage image = scene.saveScreenshot(QStringLiteral("credits-compact-progress-bar"));
    auto fillWidth = [&](const char* name) {
        auto* bar = scene.root()->findChild<QQuickItem*>(QString::fromLatin1(name));
        auto* fill = bar ? bar->findChild<QQuickItem*>(QStringLiteral("compactProgressFill")) : nullptr;
        return fill && fill->isVisible() ? fill->width() : 0.0;
    };
    EXPECT_DOUBLE_EQ(fillWidth("empty"), 0);
    EXPECT_DOUBLE_EQ(fillWidth("tiny"), 4);
    EXPECT_DOUBLE_EQ(fillWidth("half"), 50);
    EXPECT_DOUBLE_EQ(fillWidth("over"), 100);
    // Rows sit at y 10, 27, 44, 61 (5 high, 12 apart); probe each bar's middle line.
    const auto track = probe(image, 70, 12); // the empty bar: only the faint white track
    EXPECT_NEAR(track.red, 26, 3);
    EXPECT_NEAR(track.green, 26, 3);
    EXPECT_GT(probe(image, 22, 29).red, 200); // the tiny fill at the leading edge
    EXPECT_LT(probe(image, 30, 29).red, 40);
    EXPECT_GT(probe(image, 60, 46).red, 200);  // half: filled before the middle…
    EXPECT_LT(probe(image, 80, 46).red, 40);   // …track after it
    EXPECT_GT(probe(image, 115, 63).red, 200); // overfull: filled to the end
    EXPECT_EQ(probe(image, 60, 46).green, 0);
}

} // namespace
} // namespace zelk::ui
