#include <gtest/gtest.h>

#include <QColor>
#include <QVariantMap>

#include "DesignScene.hpp"
#include "ZelkbaseUI/Design/ZelkGlassTokensQml.hpp"

namespace zelk::ui {
namespace {

using testing::DesignScene;

TEST(ZelkGlassTokensQml, QmlReadsTheEngineTokensAndPalettes) {
    DesignScene scene(R"(
import QtQuick
import Zelk.UI
Item {
    property color primary: ZelkGlassTokens.textPrimary
    property color warning: ZelkGlassTokens.warning
    property color cyan: ZelkGlassTokens.accentColor("deepCyan")
    property var stops: ZelkGlassTokens.groundStops("deepViolet")
    property var atmosphere: ZelkGlassTokens.atmospherePalette("deepCobalt")
    property string layout: ZelkGlassTokens.defaultAtmosphere("deepCyan")
    property string unknownLayout: ZelkGlassTokens.defaultAtmosphere("DeepCyan")
    property int paletteCount: ZelkGlassTokens.paletteNames.length
}
)",
                      QSize(10, 10));
    QQuickItem* root = scene.root();
    ASSERT_NE(root, nullptr);
    const QColor primary = root->property("primary").value<QColor>();
    EXPECT_EQ(primary.rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(primary.alphaF(), 0.96, 0.002);
    EXPECT_EQ(root->property("warning").value<QColor>(), QColor(0xFF, 0xB8, 0x4D));
    EXPECT_EQ(root->property("cyan").value<QColor>(), QColor(0x38, 0xE8, 0xFF));
    const QVariantList stops = root->property("stops").toList();
    ASSERT_EQ(stops.size(), 3);
    EXPECT_EQ(stops[0].value<QColor>(), QColor(0x46, 0x2A, 0x7D));
    EXPECT_EQ(stops[2].value<QColor>(), QColor(0x1D, 0x13, 0x3B));
    const QVariantMap atmosphere = root->property("atmosphere").toMap();
    EXPECT_EQ(atmosphere.value("primaryBloom").value<QColor>(), QColor(0x1A, 0x5F, 0xC9));
    EXPECT_EQ(atmosphere.value("ambientLift").value<QColor>(), QColor(0x36, 0x86, 0xE8));
    EXPECT_EQ(root->property("layout").toString(), "auroraCanopy");
    EXPECT_EQ(root->property("unknownLayout").toString(), "");
    EXPECT_EQ(root->property("paletteCount").toInt(), 9);

    ZelkGlassTokensQml tokens;
    EXPECT_FALSE(tokens.accentColor("nope").isValid());
    EXPECT_TRUE(tokens.groundStops("").isEmpty());
    // The top byte of a hex number is ignored, as in the engine.
    EXPECT_EQ(tokens.hex(0xAB3EE6A8u), QColor(0x3E, 0xE6, 0xA8));
}

} // namespace
} // namespace zelk::ui
