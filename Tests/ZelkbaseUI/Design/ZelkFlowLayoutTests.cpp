#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "DesignScene.hpp"
#include "ZelkbaseUI/Design/ZelkFlowLayout.hpp"
#include "ZelkbaseUI/Design/ZelkFlowLayoutRules.hpp"

namespace zelk::ui {
namespace {

using testing::DesignScene;
namespace Rules = ZelkFlowLayoutRules;

constexpr double unbounded = std::numeric_limits<double>::infinity();
const std::vector<ZelkFlowSize> threeChips{{40, 20}, {40, 20}, {40, 20}};

TEST(ZelkFlowLayoutRules, MeasuringWrapsAsSoonAsAnItemPassesTheWidth) {
    struct Case {
        const char* name;
        std::vector<ZelkFlowSize> items;
        double available;
        ZelkFlowSize expected;
    };
    const Case cases[] = {
        {"the third chip would end at 136", threeChips, 128, {128, 46}},
        {"ending exactly at the edge stays", threeChips, 136, {136, 20}},
        {"no width proposed never wraps", threeChips, unbounded, {136, 20}},
        {"no items, a width", {}, 300, {300, 0}},
        {"no items, no width", {}, unbounded, {0, 0}},
        {"a line is as tall as its tallest item", {{40, 20}, {40, 32}, {40, 10}}, 100, {100, 32 + 6 + 10}},
        {"an item wider than the width sits alone", {{300, 10}, {20, 12}}, 100, {100, 10 + 6 + 12}},
        {"0.3 past the edge wraps", {{60, 10}, {40.3, 10}}, 108, {108, 26}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rules::measure(c.items, c.available, 8, 6), c.expected);
    }
}

TEST(ZelkFlowLayoutRules, PlacingToleratesHalfAPointAndStartsLinesAtTheLeft) {
    // 0.3 past the edge: measuring wrapped it, placing keeps it on its line.
    EXPECT_EQ(Rules::place({{60, 10}, {40.3, 10}}, {0, 0, 108, 26}, 8, 6),
              (std::vector<ZelkFlowPoint>{{0, 0}, {68, 0}}));
    // A full point past the edge wraps; the next line starts at the bounds' left, below the
    // tallest item of the line before.
    EXPECT_EQ(Rules::place({{60, 14}, {41, 10}, {10, 10}}, {5, 7, 108, 40}, 8, 6),
              (std::vector<ZelkFlowPoint>{{5, 7}, {5, 27}, {54, 27}}));
    // The over-wide first item stays; the next one wraps.
    EXPECT_EQ(Rules::place({{300, 10}, {20, 12}}, {0, 0, 100, 28}, 8, 6),
              (std::vector<ZelkFlowPoint>{{0, 0}, {0, 16}}));
    EXPECT_EQ(Rules::place(threeChips, {0, 0, 128, 46}, 8, 6),
              (std::vector<ZelkFlowPoint>{{0, 0}, {48, 0}, {0, 26}}));
}

TEST(ZelkFlowLayout, PlacesQmlChildrenAndReportsItsHeight) {
    DesignScene scene(R"(
import QtQuick
import Zelk.UI
Item {
    width: 300; height: 140
    ZelkFlowLayout {
        objectName: "flow"
        x: 12; y: 12
        width: 128
        spacing: 8; lineSpacing: 6
        Repeater {
            model: 3
            Rectangle { objectName: "chip" + index; implicitWidth: 40; implicitHeight: 20; radius: 6; color: "#A98BFF" }
        }
        Rectangle { objectName: "hidden"; visible: false; implicitWidth: 40; implicitHeight: 20 }
    }
}
)",
                      QSize(300, 140));
    scene.screenshot("flow-layout-chips");
    QQuickItem* flow = scene.item("flow");
    ASSERT_NE(flow, nullptr);
    EXPECT_DOUBLE_EQ(flow->implicitHeight(), 46);
    EXPECT_DOUBLE_EQ(flow->implicitWidth(), 136);
    EXPECT_EQ(scene.item("chip1")->position(), QPointF(48, 0));
    EXPECT_EQ(scene.item("chip2")->position(), QPointF(0, 26));
    EXPECT_EQ(scene.item("chip2")->size(), QSizeF(40, 20));

    // Wider, the three chips share one line.
    flow->setWidth(136);
    static_cast<ZelkFlowLayout*>(flow)->relayout();
    EXPECT_DOUBLE_EQ(flow->implicitHeight(), 20);
    EXPECT_EQ(scene.item("chip2")->position(), QPointF(96, 0));
}

// Glass tags in a card, as the settings pages lay out their chips.
TEST(ZelkFlowLayout, WrapsGlassTagsInEnglishAndTurkish) {
    const QStringList english{"Calculator", "Units", "Currencies", "Dates", "Snippets", "System commands", "Web search"};
    const QStringList turkish{"Hesap makinesi", "Birimler", "Para birimleri", "Tarihler", "Metin parçaları",
                              "Sistem komutları", "Web araması"};
    for (const auto& [language, words] : {std::pair{"en", english}, std::pair{"tr", turkish}}) {
        DesignScene scene(QString(R"(
import QtQuick
import Zelk.UI
Item {
    width: 340; height: 200
    ZelkGlassCard {
        x: 12; y: 12; padding: 12
        ZelkFlowLayout {
            objectName: "flow"
            width: 292
            spacing: 6; lineSpacing: 6
            Repeater {
                model: %1
                ZelkGlassButton { text: modelData; isActive: index === 0 }
            }
        }
    }
}
)").arg("[\"" + words.join("\", \"") + "\"]"),
                          QSize(340, 200));
        scene.screenshot(QString("flow-layout-tags-%1").arg(language));
        QQuickItem* flow = scene.item("flow");
        ASSERT_NE(flow, nullptr);
        // Every tag lies within the width, and there is more than one line.
        double lowest = 0;
        for (QQuickItem* tag : flow->childItems()) {
            if (tag->inherits("QQuickRepeater")) {
                continue;
            }
            EXPECT_LE(tag->x() + tag->width(), 292.5) << tag->property("text").toString().toStdString();
            lowest = std::max(lowest, tag->y());
        }
        EXPECT_GT(lowest, 0);
        EXPECT_DOUBLE_EQ(flow->height(), flow->implicitHeight());
    }
}

} // namespace
} // namespace zelk::ui
