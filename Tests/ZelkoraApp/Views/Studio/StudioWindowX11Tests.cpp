// The studio window on the real X display with its window manager: Ctrl+2 and Ctrl+1 typed through
// the X server pick the page and leave the window in front, and closing it only hides it.
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/ViewModels/Studio/StudioWindowModel.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarController.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"

namespace zelkora::testing {
namespace {

TEST(StudioWindowX11Tests, TypedChordsPickThePageAndClosingOnlyHides) {
    ControllerHarness harness;
    LaunchController& controller = harness.start();
    StudioWindow studio(controller);
    ASSERT_TRUE(studio.loadErrors().isEmpty()) << studio.loadErrors().toStdString();
    MenuBarController menuBar(controller);
    int opened = 0;
    menuBar.setOpenStudio([&] {
        ++opened;
        studio.showAndRaise();
    });
    controller.setSelectedTab(LaunchStudioTab::settings);

    studio.showAndRaise();
    ASSERT_TRUE(waitUntil([&] { return studio.view().isExposed(); }));
    const QString id = QString::number(studio.view().winId());
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"windowactivate", "--sync", id}), 0);
    ASSERT_TRUE(waitUntil([&] { return studio.view().isActive(); }));
    EXPECT_GE(studio.view().width(), StudioWindowModel::minimumWidth);

    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+2"}), 0);
    ASSERT_TRUE(waitUntil([&] { return controller.selectedTab() == LaunchStudioTab::expander; }));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(studio.model().pageUrl(), QUrl(QStringLiteral("qrc:/Zelkora/Studio/TextExpanderPage.qml")));
    EXPECT_TRUE(studio.isVisible());

    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+1"}), 0);
    ASSERT_TRUE(waitUntil([&] { return controller.selectedTab() == LaunchStudioTab::suiteHub; }));
    EXPECT_EQ(opened, 2);
    ASSERT_TRUE(waitUntil([&] { return studio.root()->property("page").value<QQuickItem*>() != nullptr; }));

    // The window's own close button hides the window; the next opening shows the same one.
    studio.view().close();
    ASSERT_TRUE(waitUntil([&] { return !studio.isVisible(); }));
    studio.showAndRaise();
    ASSERT_TRUE(waitUntil([&] { return studio.view().isExposed(); }));
    EXPECT_EQ(controller.selectedTab(), LaunchStudioTab::suiteHub);
}

} // namespace
} // namespace zelkora::testing
