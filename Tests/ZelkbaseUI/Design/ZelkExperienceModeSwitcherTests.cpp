#include <gtest/gtest.h>

#include <QVariantMap>

#include "DesignScene.hpp"
#include "Support/TempHome.hpp"
#include "ZelkbaseUI/Design/ZelkExperienceModeSwitcherModel.hpp"
#include "ZelkbaseUI/Design/ZelkExperienceModeSwitcherRules.hpp"

namespace zelk::ui {
namespace {

using testing::DesignScene;
using testing::over;
using testing::pixelNear;
using M = ZelkExperienceMode;
namespace Rules = ZelkExperienceModeSwitcherRules;

const QColor ground(0x16, 0x0D, 0x33);

TEST(ZelkExperienceModeSwitcherRules, CompactnessTintsAndHelpTexts) {
    zelk::testing::TempHome home;
    EXPECT_FALSE(Rules::isCompact(2));
    EXPECT_TRUE(Rules::isCompact(3));
    EXPECT_EQ(Rules::segmentMetrics(true), (ZelkExperienceSegmentMetrics{3.5, 9.5, 10.5}));
    EXPECT_EQ(Rules::segmentMetrics(false), (ZelkExperienceSegmentMetrics{5, 10, 11.5}));
    EXPECT_EQ(Rules::normalizedModes({}), M::twoTier());
    const ZelkRGBA accent = ZelkRGBA::fromHex(0x47E6C1);
    EXPECT_EQ(Rules::segmentTint(M::ultra, accent), ZelkRGBA::fromHex(0xFF7A45));
    EXPECT_EQ(Rules::segmentTint(M::pro, accent), accent);
    EXPECT_EQ(Rules::helpText(2, ZelkLanguage::en),
              "Switch between Easy (clean) and Pro (full studio) modes · Ctrl+Shift+E");
    EXPECT_EQ(Rules::helpText(1, ZelkLanguage::tr),
              "Kolay (sade) ve Pro (tam stüdyo) modları arasında geç · Ctrl+Shift+E");
    EXPECT_EQ(Rules::helpText(3, ZelkLanguage::en), "Switch between Easy, Pro, and Ultra Studio modes · Ctrl+Shift+E");
    EXPECT_EQ(Rules::helpText(3, ZelkLanguage::tr), "Kolay, Pro ve Ultra Stüdyo modları arasında geç · Ctrl+Shift+E");
}

TEST(ZelkExperienceModeSwitcherModel, SegmentsFollowTheCallersValues) {
    zelk::testing::TempHome home;
    ZelkExperienceModeSwitcherModel model;
    model.setModes({});
    model.setLanguage("tr");
    model.setSelection("pro");
    QVariantList segments = model.segments();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0].toMap().value("title").toString(), "Kolay");
    EXPECT_EQ(segments[0].toMap().value("symbol").toString(), "leaf.fill");
    EXPECT_TRUE(segments[1].toMap().value("selected").toBool());
    EXPECT_FALSE(model.compact());
    EXPECT_EQ(model.helpText(), QString::fromUtf8("Kolay (sade) ve Pro (tam stüdyo) modları arasında geç · Ctrl+Shift+E"));

    // A selection outside the modes selects nothing; unknown names are dropped.
    model.setModes({"easy", "bogus", "pro"});
    model.setSelection("ultra");
    segments = model.segments();
    ASSERT_EQ(segments.size(), 2);
    for (const QVariant& segment : segments) {
        EXPECT_FALSE(segment.toMap().value("selected").toBool());
    }

    // Three modes: compact, and Ultra keeps its orange whatever the accent.
    model.setModes({"easy", "pro", "ultra"});
    model.setAccent(QColor(0x47, 0xE6, 0xC1));
    EXPECT_TRUE(model.compact());
    EXPECT_DOUBLE_EQ(model.labelSpacing(), 3.5);
    EXPECT_DOUBLE_EQ(model.titlePointSize(), 10.5);
    segments = model.segments();
    EXPECT_EQ(segments[2].toMap().value("tint").value<QColor>(), QColor(0xFF, 0x7A, 0x45));
    EXPECT_EQ(segments[1].toMap().value("tint").value<QColor>(), QColor(0x47, 0xE6, 0xC1));

    // Choosing only reports; the selection stays the caller's.
    QStringList chosen;
    QObject::connect(&model, &ZelkExperienceModeSwitcherModel::selected, [&](const QString& mode) { chosen << mode; });
    model.choose("easy");
    model.choose("bogus");
    EXPECT_EQ(chosen, QStringList{"easy"});
    EXPECT_EQ(model.selection(), "ultra");
}

TEST(ZelkExperienceModeSwitcher, SelectedSegmentIsTintedAndTapsReport) {
    zelk::testing::TempHome home;
    for (const char* language : {"en", "tr"}) {
        DesignScene scene(QString(R"(
import QtQuick
import Zelk.UI
Item {
    width: 360; height: 110
    property var chosen: []
    ZelkExperienceModeSwitcher {
        objectName: "two"; x: 16; y: 12; width: 220
        selection: "pro"; accent: "#5CC4FF"; language: "%1"
        onSelected: mode => parent.chosen = parent.chosen.concat([mode])
    }
    ZelkExperienceModeSwitcher {
        objectName: "three"; x: 16; y: 60; width: 300
        modes: ["easy", "pro", "ultra"]; selection: "ultra"; accent: "#5CC4FF"; language: "%1"
    }
}
)").arg(language),
                          QSize(360, 110), ground);
        const QImage image = scene.screenshot(QString("experience-mode-switcher-%1").arg(language));
        QQuickItem* two = scene.item("two");
        QQuickItem* three = scene.item("three");
        ASSERT_TRUE(two && three);
        const QColor pill = over(QColor::fromRgbF(1, 1, 1, 0.07f), ground);
        // Segment 2 of 2 is selected: its left part, just inside, carries the accent at 0.38.
        const double segmentWidth = (220 - 6 - 3) / 2.0;
        const QPoint selectedProbe =
            two->mapToScene(QPointF(3 + segmentWidth + 3 + 4, two->height() / 2)).toPoint();
        EXPECT_TRUE(pixelNear(image, selectedProbe, over(QColor::fromRgbF(0x5C / 255.f, 0xC4 / 255.f, 1, 0.38f), pill)));
        // The unselected segment shows the pill alone.
        EXPECT_TRUE(pixelNear(image, two->mapToScene(QPointF(3 + 4, two->height() / 2)).toPoint(), pill));
        // The selected Ultra segment is orange, not the accent.
        const double thirdWidth = (300 - 6 - 6) / 3.0;
        const QPoint ultraProbe = three->mapToScene(QPointF(3 + 2 * (thirdWidth + 3) + 4, three->height() / 2)).toPoint();
        EXPECT_TRUE(pixelNear(image, ultraProbe, over(QColor::fromRgbF(1, 122 / 255.f, 69 / 255.f, 0.38f), pill)));
        // The pill's corner stays clear.
        EXPECT_TRUE(pixelNear(image, two->mapToScene(QPointF(0, 0)).toPoint(), ground));

        scene.click(two->mapToScene(QPointF(20, two->height() / 2)));
        EXPECT_EQ(scene.root()->property("chosen").toStringList(), QStringList{"easy"});
        EXPECT_EQ(two->property("selection").toString(), "pro");
    }
}

TEST(ZelkSidebarToolsDisclosureHeader, BadgeOnlyWhileCollapsedAndWithText) {
    zelk::testing::TempHome home;
    DesignScene scene(R"(
import QtQuick
import Zelk.UI
Column {
    x: 12; y: 12; width: 240; spacing: 6
    property int toggles: 0
    ZelkSidebarToolsDisclosureHeader { objectName: "collapsed"; width: 240; title: "TOOLS"; badge: "3"; tint: "#A98BFF"; onToggled: parent.toggles += 1 }
    ZelkSidebarToolsDisclosureHeader { objectName: "expanded"; width: 240; title: "ARAÇLAR"; badge: "3"; isExpanded: true; tint: "#A98BFF" }
    ZelkSidebarToolsDisclosureHeader { objectName: "empty"; width: 240; title: "TOOLS"; badge: ""; tint: "#47E6C1" }
    ZelkSidebarToolsDisclosureHeader { objectName: "none"; width: 240; title: "TOOLS"; tint: "#47E6C1" }
}
)",
                      QSize(264, 120), ground);
    scene.screenshot("tools-disclosure-header");
    const auto shows = [&](const char* name) {
        return scene.item(name)->property("model").value<QObject*>()->property("showsBadge").toBool();
    };
    EXPECT_TRUE(shows("collapsed"));
    EXPECT_FALSE(shows("expanded"));
    EXPECT_FALSE(shows("empty"));
    EXPECT_FALSE(shows("none"));
    const auto chevron = [&](const char* name) {
        return scene.item(name)->property("model").value<QObject*>()->property("chevronSymbol").toString();
    };
    EXPECT_EQ(chevron("collapsed"), "chevron.right");
    EXPECT_EQ(chevron("expanded"), "chevron.down");
    // The whole row is clickable, its far right end included.
    QQuickItem* collapsed = scene.item("collapsed");
    scene.click(collapsed->mapToScene(QPointF(collapsed->width() - 2, collapsed->height() / 2)));
    EXPECT_EQ(scene.root()->property("toggles").toInt(), 1);
}

} // namespace
} // namespace zelk::ui
