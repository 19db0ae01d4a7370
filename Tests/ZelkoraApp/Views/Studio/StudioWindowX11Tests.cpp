// The studio window on the real X display with its window manager: Ctrl+2 and Ctrl+1 typed through
// the X server pick the page and leave the window in front, and closing it lets its view go until
// the next opening builds it again where it was.
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QWindow>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/ViewModels/Studio/StudioWindowModel.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarController.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zelkora::testing {
namespace {

TEST(StudioWindowX11Tests, TypedChordsPickThePageAndClosingLetsTheViewGo) {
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

    // Moved and grown by the user, then closed through the window: the view goes, the model stays.
    const QSize grown(StudioWindowModel::minimumWidth + 60, StudioWindowModel::minimumHeight + 40);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {"windowsize", "--sync", id, QString::number(grown.width()),
                                 QString::number(grown.height()), "windowmove", "--sync", id, "150", "40"}),
              0);
    ASSERT_TRUE(waitUntil([&] { return studio.view().size() == grown && studio.view().x() != 40; }))
        << studio.view().x() << "," << studio.view().y() << " " << studio.view().width() << "x"
        << studio.view().height();
    const QRect before = studio.view().geometry();
    StudioWindowModel* model = &studio.model();
    studio.view().close();
    ASSERT_TRUE(waitUntil([&] { return !studio.hasView(); })) << "the closed studio kept its view";
    EXPECT_FALSE(studio.isVisible());
    EXPECT_EQ(studio.root(), nullptr);

    // The next opening builds it again, where and as large as it was, on the page last picked.
    studio.showAndRaise();
    ASSERT_TRUE(waitUntil([&] { return studio.view().isExposed(); }));
    EXPECT_EQ(&studio.model(), model);
    EXPECT_EQ(controller.selectedTab(), LaunchStudioTab::suiteHub);
    ASSERT_TRUE(waitUntil([&] { return studio.root()->property("page").value<QQuickItem*>() != nullptr; }));
    EXPECT_EQ(studio.model().pageUrl(), QUrl(QStringLiteral("qrc:/Zelkora/Studio/SuiteHubPage.qml")));
    EXPECT_TRUE(waitUntil([&] { return studio.view().geometry() == before; }))
        << "reopened at " << studio.view().geometry().x() << "," << studio.view().geometry().y() << " "
        << studio.view().width() << "x" << studio.view().height();

    // Ctrl+2 still reaches the rebuilt window.
    const QString again = QString::number(studio.view().winId());
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"windowactivate", "--sync", again}), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+2"}), 0);
    ASSERT_TRUE(waitUntil([&] { return controller.selectedTab() == LaunchStudioTab::expander; }));
    EXPECT_EQ(opened, 3);
}

// The version-and-logs sheet is the studio's: the window manager is told so (WM_TRANSIENT_FOR
// names the studio), it stands over the studio's middle, and it has the studio sheet's size.
TEST(StudioWindowX11Tests, VersionAndLogsOpensAsASheetOfTheStudio) {
    ControllerHarness harness;
    LaunchController& controller = harness.start();
    StudioWindow studio(controller);
    ASSERT_TRUE(studio.loadErrors().isEmpty()) << studio.loadErrors().toStdString();
    studio.showAndRaise();
    ASSERT_TRUE(waitUntil([&] { return studio.view().isExposed(); }));
    controller.setVersionLogsSheetPresented(true);
    QWindow* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = studio.root()->findChild<QWindow*>(QStringLiteral("versionLogsSheet"));
        return sheet != nullptr && sheet->isExposed();
    }));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ::Window owner = None;
    ASSERT_NE(XGetTransientForHint(display, static_cast<::Window>(sheet->winId()), &owner), 0)
        << "the sheet carries no WM_TRANSIENT_FOR";
    XCloseDisplay(display);
    EXPECT_EQ(owner, static_cast<::Window>(studio.view().winId()));
    EXPECT_EQ(sheet->size(), QSize(680, 540));
    const QRect over = studio.view().geometry();
    EXPECT_TRUE(waitUntil([&] { return over.contains(sheet->geometry().center()); }))
        << "the sheet stands at " << sheet->x() << "," << sheet->y() << ", the studio at " << over.x() << ","
        << over.y();
    controller.setVersionLogsSheetPresented(false);
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
}

} // namespace
} // namespace zelkora::testing
