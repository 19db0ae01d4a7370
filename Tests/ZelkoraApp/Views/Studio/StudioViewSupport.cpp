#include "ZelkoraApp/Views/Studio/StudioViewSupport.hpp"

#include <chrono>

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include "ZelkbaseUI/QmlScene.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"
#include "Support/TestPaths.hpp"

namespace zelkora::testing {

using namespace std::chrono_literals;

std::unique_ptr<StudioWindow> openStudio(ControllerHarness& harness) {
    auto studio = std::make_unique<StudioWindow>(*harness.controller);
    EXPECT_TRUE(studio->loadErrors().isEmpty()) << studio->loadErrors().toStdString();
    studio->showAndRaise();
    EXPECT_TRUE(waitUntil([&] { return studio->view().isExposed(); }));
    return studio;
}

std::vector<QQuickItem*> itemsNamed(QQuickItem* item, const QString& name) {
    std::vector<QQuickItem*> found;
    if (item == nullptr) {
        return found;
    }
    if (item->objectName() == name) {
        found.push_back(item);
    }
    for (QQuickItem* child : item->childItems()) {
        auto more = itemsNamed(child, name);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

namespace {

bool reallyVisible(QQuickItem* item) {
    return item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0;
}

} // namespace

QQuickItem* visibleItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* item : itemsNamed(root, name)) {
        if (reallyVisible(item)) {
            return item;
        }
    }
    ADD_FAILURE() << "no visible item named " << name.toStdString();
    return nullptr;
}

void click(QQuickItem* item) {
    if (item == nullptr) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

QImage grab(StudioWindow& studio) {
    runEventLoop(40ms);
    return studio.view().grabWindow();
}

void saveScreenshot(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(ZELK_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/" + name + ".png")) << name.toStdString();
}

void saveScreenshot(StudioWindow& studio, const QString& name, const QStringList& mayElide) {
    // The scene a person looks at is the settled one: a toast still sliding in lies partly below
    // the bottom edge by design.
    for (QQuickItem* toast : itemsNamed(studio.view().contentItem(), QStringLiteral("toast"))) {
        EXPECT_TRUE(waitUntil([&] { return toast->property("settled").toBool(); })) << name.toStdString();
    }
    saveScreenshot(grab(studio), name);
    // Texts the studio's layout keeps on one line and shortens at their box's width: the header's
    // subtitle and the command tiles' titles and subtitles (an adaptive grid keeps every tile
    // between 250 and about 340 wide, whatever the window's width).
    QStringList elides = mayElide;
    elides << QStringLiteral("studioSubtitle") << QStringLiteral("tileTitle") << QStringLiteral("tileSubtitle");
    for (const QString& cut : zelk::testing::cutTexts(studio.view().contentItem(), elides)) {
        ADD_FAILURE() << name.toStdString() << ": " << cut.toStdString();
    }
}

} // namespace zelkora::testing
