// The studio window's frame: its size, the header over the controller, one page at a time, the
// confirmation of the destructive command, the version window, and Ctrl+1 / Ctrl+2.
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/ViewModels/Studio/StudioWindowModel.hpp"
#include "ZelkoraApp/ViewModels/Studio/StudioWindowRules.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarController.hpp"
#include "ZelkoraApp/Views/Studio/StudioViewSupport.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;
using zelk::ZelkLanguage;

TEST(StudioWindowRulesTests, TabLabelsCountInPlainDigitsInBothLanguages) {
    struct Case {
        LaunchStudioTab tab;
        ZelkLanguage language;
        std::size_t suite;
        std::size_t snippets;
        const char* expected;
    };
    const std::vector<Case> cases{
        {LaunchStudioTab::suiteHub, ZelkLanguage::en, 0, 9, "Suite Hub (0)"},
        {LaunchStudioTab::suiteHub, ZelkLanguage::tr, 12345, 0, "Paket (12345)"},
        {LaunchStudioTab::expander, ZelkLanguage::en, 3, 1200, "Text Expander (1200)"},
        {LaunchStudioTab::expander, ZelkLanguage::tr, 3, 4, "Kısaltmalar (4)"},
        {LaunchStudioTab::commandsAndSearch, ZelkLanguage::tr, 3, 4, "Komutlar & Web"},
        {LaunchStudioTab::settings, ZelkLanguage::en, 3, 4, "Settings"},
        {LaunchStudioTab::settings, ZelkLanguage::tr, 3, 4, "Ayarlar"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StudioWindowRules::tabLabel(c.tab, c.language, c.suite, c.snippets), c.expected) << c.expected;
    }
    EXPECT_EQ(StudioWindowRules::pageFile(LaunchStudioTab::expander), "TextExpanderPage.qml");
    EXPECT_EQ(StudioWindowRules::pageFile(LaunchStudioTab::commandsAndSearch), "CommandsWebPage.qml");
}

TEST(StudioWindowRulesTests, ConfirmationNamesTheCommandAndTheDesktopTrash) {
    const std::string en = StudioWindowRules::confirmationMessage(SystemCommandKind::emptyTrash, ZelkLanguage::en);
    EXPECT_EQ(en, "Are you sure you want to execute \"Empty Trash\"? Items in the Trash will be permanently deleted.");
    EXPECT_EQ(en.find("macOS"), std::string::npos);
    EXPECT_EQ(StudioWindowRules::confirmationMessage(SystemCommandKind::emptyTrash, ZelkLanguage::tr),
              "\"Çöp Sepetini Boşalt\" komutunu çalıştırmak istediğinizden emin misiniz? Çöp Sepetindeki öğeler "
              "kalıcı olarak silinecektir.");
}

class StudioWindowTests : public ::testing::Test {
  protected:
    QQuickItem* item(const char* name) { return visibleItem(studio->root(), QString::fromLatin1(name)); }
    QString tabLabel(const char* tab) {
        QQuickItem* button = item(tab);
        const auto labels = itemsNamed(button, QStringLiteral("tabLabel"));
        return labels.empty() ? QString() : labels.front()->property("text").toString();
    }
    int emptyTrashRuns() const {
        int runs = 0;
        for (const auto& request : harness.tools->requests) {
            runs += request.kind == zelk::platform::RecordingSystemTools::Request::Kind::emptyTrash ? 1 : 0;
        }
        return runs;
    }

    ControllerHarness harness;
    std::unique_ptr<StudioWindow> studio;
};

TEST_F(StudioWindowTests, OpensAtItsSizeWithTheHeaderAndTheSelectedPage) {
    harness.addDesktopApp("calendar", "Calendar");
    LaunchController& controller = harness.start();
    studio = openStudio(harness);
    ASSERT_NE(studio->root(), nullptr);
    QQuickView& view = studio->view();
    EXPECT_EQ(view.size(), QSize(1200, 760));
    EXPECT_EQ(view.minimumSize(), QSize(1040, 680));
    EXPECT_TRUE(view.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(view.title(), QStringLiteral("Zelkora — by Halvero"));

    // No family app installed: the first tab counts zero; the snippet tab counts every snippet.
    EXPECT_EQ(tabLabel("tab_suiteHub"), QStringLiteral("Suite Hub (0)"));
    const auto before = controller.snippets().size();
    EXPECT_EQ(tabLabel("tab_expander"), QStringLiteral("Text Expander (%1)").arg(before));
    controller.addSnippet(QStringLiteral(";sig"), QStringLiteral("Signature"), QStringLiteral("Ada"));
    EXPECT_EQ(tabLabel("tab_expander"), QStringLiteral("Text Expander (%1)").arg(before + 1));
    EXPECT_EQ(item("paletteButton")->property("text").toString(), QStringLiteral("Palette Alt+Space"));

    // The page gets the controller and the violet accent, whatever palette the state names.
    QQuickItem* page = studio->root()->property("page").value<QQuickItem*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("controller").value<QObject*>(), &controller);
    EXPECT_EQ(page->property("accent").value<QColor>(), studio->model().accent());
    saveScreenshot(*studio, QStringLiteral("StudioWindow-en"));

    // Down to the smallest size, and below it where a small screen lowered the minimum, the
    // tabs, the subtitle and the action buttons never overlap and no text is cut.
    const auto left = [](QQuickItem* i) { return i->mapToScene(QPointF(0, 0)).x(); };
    const auto right = [](QQuickItem* i) { return i->mapToScene(QPointF(i->width(), 0)).x(); };
    const auto top = [](QQuickItem* i) { return i->mapToScene(QPointF(0, 0)).y(); };
    const auto bottom = [](QQuickItem* i) { return i->mapToScene(QPointF(0, i->height())).y(); };
    view.setMinimumSize(QSize(640, 480));
    // Where a right-to-left language mirrors the header, what stands left of what swaps.
    const auto clearOf = [&](QQuickItem* first, QQuickItem* second, bool mirrored) {
        return mirrored ? right(second) + 8 <= left(first) : right(first) + 8 <= left(second);
    };
    const auto laysOut = [&](int width, const QString& language) {
        SCOPED_TRACE(width);
        SCOPED_TRACE(language.toStdString());
        view.resize(width, 680);
        runEventLoop(30ms);
        ASSERT_EQ(view.width(), width);
        QQuickItem* rescan = item("rescanButton");
        QQuickItem* palette = item("paletteButton");
        QQuickItem* subtitle = item("studioSubtitle");
        const bool mirrored = left(rescan) < left(subtitle);
        EXPECT_TRUE(left(palette) >= 0 && right(palette) <= width) << "the Palette button is inside the window";
        EXPECT_TRUE(clearOf(subtitle, rescan, mirrored)) << "the subtitle keeps clear of the actions";
        const bool ownRow = top(item("tab_suiteHub")) >= bottom(rescan);
        for (const char* tab : {"tab_suiteHub", "tab_commandsAndSearch", "tab_expander", "tab_settings"}) {
            SCOPED_TRACE(tab);
            EXPECT_TRUE(left(item(tab)) >= 0 && right(item(tab)) <= width);
            if (!ownRow) {
                EXPECT_TRUE(clearOf(item(tab), rescan, mirrored)) << "the tabs keep clear of the actions";
                EXPECT_TRUE(clearOf(subtitle, item(tab), mirrored)) << "and of the subtitle";
            } else {
                EXPECT_GE(top(item(tab)), bottom(subtitle)) << "a row of their own lies under the brand";
            }
        }
        EXPECT_FALSE(subtitle->property("truncated").toBool()) << "the subtitle is whole";
        EXPECT_LE(bottom(item("tab_settings")), top(item("pageLoader"))) << "the header stays above the page";
        saveScreenshot(*studio, QStringLiteral("StudioWindow-%1-%2").arg(width).arg(language));
    };
    for (const int width : {1040, 1024, 900, 800, 640}) {
        laysOut(width, QStringLiteral("en"));
    }
    EXPECT_FALSE(top(item("tab_suiteHub")) < bottom(item("rescanButton"))) << "at 640 px the tabs take their own row";
    for (const QString& language : {QStringLiteral("tr"), QStringLiteral("ar")}) {
        controller.setLanguageCode(language);
        for (const int width : {1024, 640}) {
            laysOut(width, language);
        }
    }
    controller.setLanguageCode(QStringLiteral("en"));
}

TEST_F(StudioWindowTests, TabClickSelectsOnceAndBuildsThePageAfresh) {
    LaunchController& controller = harness.start();
    studio = openStudio(harness);
    NotificationCounter counter(controller);
    QQuickItem* hub = studio->root()->property("page").value<QQuickItem*>();
    ASSERT_NE(hub, nullptr);
    QPointer<QQuickItem> hubPage(hub);

    click(item("tab_settings"));
    EXPECT_EQ(counter.count("selectedTabChanged"), 1) << counter.summary();
    EXPECT_EQ(controller.selectedTab(), LaunchStudioTab::settings);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hubPage.isNull()) << "the previous page must be discarded";
    QQuickItem* settings = studio->root()->property("page").value<QQuickItem*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(studio->root()->property("page").value<QQuickItem*>()->property("controller").isValid());

    // A tab whose page is not built in leaves the page area empty instead of failing.
    controller.setSelectedTab(LaunchStudioTab::commandsAndSearch);
    if (!studio->model().pageAvailable()) {
        EXPECT_EQ(studio->root()->property("page").value<QQuickItem*>(), nullptr);
    }
    // Clicking the selected tab again changes nothing.
    click(item("tab_commandsAndSearch"));
    EXPECT_EQ(counter.count("selectedTabChanged"), 2) << counter.summary();
}

TEST_F(StudioWindowTests, ClosingLetsTheViewGoAndTheNextOpeningBuildsItOnTheControllersState) {
    LaunchController& controller = harness.start();
    studio = openStudio(harness);
    controller.setSelectedTab(LaunchStudioTab::settings);
    QPointer<QQuickView> first(&studio->view());
    QPointer<QQuickItem> firstPage(studio->root()->property("page").value<QQuickItem*>());
    ASSERT_FALSE(firstPage.isNull());
    StudioWindowModel* model = &studio->model();
    int released = 0;
    QObject::connect(studio.get(), &StudioWindow::viewReleased, [&] { ++released; });

    studio->view().close();
    ASSERT_TRUE(waitUntil([&] { return released == 1; }));
    EXPECT_FALSE(studio->hasView());
    EXPECT_TRUE(first.isNull()) << "the closed window's view was kept";
    EXPECT_TRUE(firstPage.isNull()) << "the closed window's page was kept";
    EXPECT_FALSE(studio->isVisible());
    EXPECT_EQ(studio->root(), nullptr);

    // What waits while the window is closed shows in the one built at the next opening.
    controller.triggerSystemCommand(SystemCommandKind::emptyTrash);
    studio->showAndRaise();
    ASSERT_TRUE(waitUntil([&] { return studio->view().isExposed(); }));
    EXPECT_EQ(&studio->model(), model);
    EXPECT_TRUE(studio->loadErrors().isEmpty()) << studio->loadErrors().toStdString();
    EXPECT_EQ(studio->view().size(), QSize(1200, 760));
    QQuickItem* page = studio->root()->property("page").value<QQuickItem*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(studio->model().pageUrl(), QUrl(QStringLiteral("qrc:/Zelkora/Studio/SettingsPage.qml")));
    EXPECT_EQ(page->property("controller").value<QObject*>(), &controller);
    QQuickItem* dialog = item("confirmation");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    controller.setPendingConfirmationCommand(std::nullopt);

    // A minimized window is still open: it keeps its view.
    studio->view().showMinimized();
    runEventLoop(50ms);
    EXPECT_TRUE(studio->hasView());
    EXPECT_EQ(released, 1);
}

TEST_F(StudioWindowTests, RescanReadsScanningAndTakesOneClick) {
    LaunchController& controller = harness.start();
    studio = openStudio(harness);
    // Each rise of the scanning flag is one rescan request.
    int scans = 0;
    QObject::connect(&controller, &LaunchController::isScanningAppsChanged, [&] {
        scans += controller.isScanningApps() ? 1 : 0;
    });
    QQuickItem* rescan = item("rescanButton");
    ASSERT_NE(rescan, nullptr);
    EXPECT_EQ(rescan->property("text").toString(), QStringLiteral("Rescan"));
    click(rescan);
    EXPECT_EQ(scans, 1);
    // The label follows at once (the scan of an almost empty folder may already be over).
    if (controller.isScanningApps()) {
        EXPECT_EQ(rescan->property("text").toString(), QString::fromUtf8("Scanning…"));
        EXPECT_FALSE(rescan->isEnabled());
        click(rescan);
        if (controller.isScanningApps()) {
            EXPECT_EQ(scans, 1) << "a disabled button must not react";
        }
    }
    ASSERT_TRUE(waitUntil([&] { return !controller.isScanningApps(); }));
    EXPECT_EQ(rescan->property("text").toString(), QStringLiteral("Rescan"));
    EXPECT_TRUE(rescan->isEnabled());
}

TEST_F(StudioWindowTests, PaletteButtonOpensThePaletteOnce) {
    LaunchController& controller = harness.start();
    studio = openStudio(harness);
    click(item("paletteButton"));
    EXPECT_EQ(harness.panel->shows, 1);
    EXPECT_TRUE(controller.isPaletteVisible());
}

TEST_F(StudioWindowTests, EscapeCancelsTheConfirmationAndEmptyTrashRunsOnce) {
    LaunchController& controller = harness.start();
    studio = openStudio(harness);
    controller.triggerSystemCommand(SystemCommandKind::emptyTrash);
    EXPECT_EQ(harness.studioFronted, 1);
    QQuickItem* dialog = item("confirmation");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(item("confirmMessage")->property("text").toString().toStdString(),
              StudioWindowRules::confirmationMessage(SystemCommandKind::emptyTrash, zelk::ZelkLanguage::en));
    saveScreenshot(*studio, QStringLiteral("StudioWindow-confirmation-en"));

    QTest::keyClick(&studio->view(), Qt::Key_Escape);
    EXPECT_FALSE(controller.pendingConfirmationCommand().has_value());
    EXPECT_FALSE(dialog->isVisible());
    runEventLoop(50ms);
    EXPECT_EQ(emptyTrashRuns(), 0);

    controller.triggerSystemCommand(SystemCommandKind::emptyTrash);
    QQuickItem* confirm = item("confirmButton");
    ASSERT_NE(confirm, nullptr);
    const QPointF centre = confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2));
    click(confirm);
    // A second click where the button was finds no dialog and no pending command.
    QTest::mouseClick(&studio->view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    EXPECT_FALSE(controller.pendingConfirmationCommand().has_value());
    EXPECT_FALSE(dialog->isVisible());
    // The command's outcome comes back as a toast; the recording is read only after it.
    ASSERT_TRUE(waitUntil([&] { return controller.toastMessage().has_value(); }));
    runEventLoop(50ms);
    EXPECT_EQ(emptyTrashRuns(), 1);

    // Cancel clears it as well.
    controller.triggerSystemCommand(SystemCommandKind::emptyTrash);
    click(item("cancelButton"));
    EXPECT_FALSE(controller.pendingConfirmationCommand().has_value());
    EXPECT_EQ(emptyTrashRuns(), 1);
}

TEST_F(StudioWindowTests, VersionBadgeOpensTheLogsWindowAndClosingClearsTheFlag) {
    LaunchController& controller = harness.start();
    studio = openStudio(harness);
    QQuickItem* badge = item("versionBadge");
    ASSERT_NE(badge, nullptr);
    const auto badges = badge->childItems();
    ASSERT_FALSE(badges.isEmpty());
    click(badges.front());
    EXPECT_TRUE(controller.isVersionLogsSheetPresented());
    EXPECT_NE(studio->model().windowState(), nullptr);
    studio->model().dismiss();
    EXPECT_FALSE(controller.isVersionLogsSheetPresented());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(studio->model().windowState(), nullptr);
    click(badges.front());
    EXPECT_TRUE(controller.isVersionLogsSheetPresented()) << "the badge must open it again";
    controller.setVersionLogsSheetPresented(false);
}

TEST_F(StudioWindowTests, TurkishHeaderAndDialogKeepTheWindowTitle) {
    LaunchController& controller = harness.start();
    controller.setLanguageCode(QStringLiteral("tr"));
    studio = openStudio(harness);
    EXPECT_EQ(item("studioTitle")->property("text").toString(), QStringLiteral("Zelkora"));
    EXPECT_EQ(item("studioSubtitle")->property("text").toString(),
              QString::fromUtf8("Komut Paleti · Akıllı Hesaplayıcı · Metin Genişletici · Paket Merkezi"));
    EXPECT_FALSE(item("studioSubtitle")->property("truncated").toBool()) << "the subtitle is whole at 1200 px";
    EXPECT_EQ(tabLabel("tab_settings"), QStringLiteral("Ayarlar"));
    EXPECT_EQ(tabLabel("tab_commandsAndSearch"), QStringLiteral("Komutlar & Web"));
    EXPECT_EQ(item("rescanButton")->property("text").toString(), QStringLiteral("Tara"));
    EXPECT_EQ(item("paletteButton")->property("text").toString(), QStringLiteral("Palet Alt+Space"));
    EXPECT_EQ(studio->model().tooltip(), QString::fromUtf8("Sürüm & Uygulama Logları"));
    saveScreenshot(*studio, QStringLiteral("StudioWindow-tr"));

    controller.triggerSystemCommand(SystemCommandKind::emptyTrash);
    EXPECT_EQ(item("confirmTitle")->property("text").toString(), QString::fromUtf8("Kalıcı İşlemi Onayla"));
    EXPECT_EQ(item("confirmButton")->property("text").toString(), QString::fromUtf8("Çöp Sepetini Boşalt"));
    EXPECT_EQ(item("cancelButton")->property("text").toString(), QString::fromUtf8("Vazgeç"));
    saveScreenshot(*studio, QStringLiteral("StudioWindow-confirmation-tr"));
    controller.setPendingConfirmationCommand(std::nullopt);
}

TEST_F(StudioWindowTests, CtrlOneAndCtrlTwoPickThePageAndOpenTheWindow) {
    LaunchController& controller = harness.start();
    auto window = std::make_unique<StudioWindow>(controller);
    MenuBarController menuBar(controller);
    int opened = 0;
    menuBar.setOpenStudio([&] {
        ++opened;
        window->showAndRaise();
    });
    controller.setSelectedTab(LaunchStudioTab::settings);

    // From the popover while the studio is closed, then inside the open studio.
    menuBar.showPopover();
    ASSERT_TRUE(waitUntil([&] { return menuBar.popoverWindow().isExposed(); }));
    QTest::keyClick(&menuBar.popoverWindow(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(controller.selectedTab(), LaunchStudioTab::expander);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->model().pageUrl(), QUrl(QStringLiteral("qrc:/Zelkora/Studio/TextExpanderPage.qml")));
    menuBar.hidePopover();

    ASSERT_TRUE(waitUntil([&] { return window->view().isExposed(); }));
    QTest::keyClick(&window->view(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(controller.selectedTab(), LaunchStudioTab::suiteHub);
    EXPECT_EQ(opened, 2);
    QQuickItem* page = window->root()->property("page").value<QQuickItem*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("controller").value<QObject*>(), &controller);

    // The tray menu lists both with their keys.
    bool listed = false;
    for (auto* action : menuBar.contextMenu().actions()) {
        listed |= action->shortcut() == QKeySequence(QStringLiteral("Ctrl+2"));
    }
    EXPECT_TRUE(listed);
}

// A state file that could not be used is named above the page, with where it went, until the
// user dismisses it; changes not on disk yet are said in the same place.
TEST_F(StudioWindowTests, TheStateBannerNamesTheSetAsideFileUntilDismissed) {
    std::filesystem::create_directories(harness.dataFolder);
    zelk::testing::writeTextFile(harness.dataFolder / "launch-state.json", "{\"config\":");
    LaunchController& controller = harness.start();
    studio = openStudio(harness);
    ASSERT_NE(studio->root(), nullptr);
    QQuickItem* banner = item("stateBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_GT(banner->height(), 0);
    const QString notice = item("noticeText")->property("text").toString();
    EXPECT_TRUE(notice.contains(QStringLiteral("launch-state.damaged-"))) << notice.toStdString();
    QQuickItem* page = studio->root()->property("page").value<QQuickItem*>();
    ASSERT_NE(page, nullptr);
    EXPECT_GE(page->mapToScene(QPointF(0, 0)).y(), banner->mapToScene(QPointF(0, banner->height())).y())
        << "the page starts below the banner";
    saveScreenshot(*studio, QStringLiteral("StudioWindow-stateBanner-en"));
    click(item("dismissStateNotice"));
    runEventLoop(30ms);
    EXPECT_TRUE(controller.stateFileNotice().empty());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->height(), 0);
}

} // namespace
} // namespace zelkora::testing
