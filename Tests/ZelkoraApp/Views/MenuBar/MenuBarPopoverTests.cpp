// The menu-bar popover: where it opens, what it shows of the controller, what its controls call,
// and its rendering in English and Turkish.
#include <algorithm>
#include <filesystem>

#include <QDir>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarController.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarPlacement.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarPopoverModel.hpp"
#include "Support/TestPaths.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;

TEST(MenuBarPlacementTests, OpensAtTheIconElseAtThePointerAndStaysOnScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize popover(295, 400);
    struct Case {
        const char* name;
        std::optional<QRect> icon;
        QPoint pointer;
        QPoint expected;
    };
    const std::vector<Case> cases{
        // Centred under an icon in a top panel, 4 below it.
        {"top panel", QRect(1000, 0, 24, 24), QPoint(5, 5), QPoint(1011 - 147, 28)},
        // A right-hand icon pushes the popover back inside the right edge.
        {"top right corner", QRect(1896, 0, 24, 24), QPoint(5, 5), QPoint(1920 - 295, 28)},
        // A bottom panel: it rises above the icon.
        {"bottom panel", QRect(1000, 1056, 24, 24), QPoint(5, 5), QPoint(1011 - 147, 1056 - 4 - 400)},
        // No icon: to the lower right of the pointer.
        {"pointer", std::nullopt, QPoint(100, 100), QPoint(104, 104)},
        // An empty geometry (a host that reports none) counts as no icon.
        {"empty icon", QRect(), QPoint(100, 100), QPoint(104, 104)},
        // Near the lower right corner it opens up and to the left of the pointer.
        {"pointer in corner", std::nullopt, QPoint(1900, 1000), QPoint(1900 - 4 - 295, 1000 - 4 - 400)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menuBarPopoverOrigin(c.icon, c.pointer, popover, screen), c.expected) << c.name;
    }
    // A second screen to the right, and a popover taller than the screen keeps its top visible.
    EXPECT_EQ(menuBarPopoverOrigin(std::nullopt, QPoint(2000, 50), QSize(295, 2000), QRect(1920, 0, 1280, 1024)),
              QPoint(2004, 0));
}

class MenuBarPopoverTests : public ::testing::Test {
  protected:
    // Suite apps are recognised by name; ids sort them in index order.
    void addSuiteApps(int count) {
        for (int i = 0; i < count; ++i) {
            harness.addDesktopApp("zelkapp" + std::to_string(i), "Zelk App " + std::to_string(i));
        }
    }

    ControllerHarness harness;
};

TEST_F(MenuBarPopoverTests, CalculatorCardFollowsTheQueryAndCopyKeepsEverything) {
    LaunchController& controller = harness.start();
    MenuBarPopoverModel popover(controller);
    for (const char* blank : {"", "   ", "\n", "hello there"}) {
        popover.setQuickMathQuery(QString::fromUtf8(blank));
        EXPECT_FALSE(popover.hasResult()) << blank;
    }
    popover.setQuickMathQuery(QStringLiteral("100 usd to try"));
    ASSERT_TRUE(popover.hasResult());
    EXPECT_FALSE(popover.formattedAnswer().isEmpty());
    EXPECT_FALSE(popover.detail().isEmpty());

    const CalculationResult shown = *popover.result();
    ASSERT_NE(shown.rawCopyValue, shown.formattedAnswer) << "the case must tell the two apart";
    const bool paletteVisible = controller.isPaletteVisible();
    popover.copyResult();
    EXPECT_EQ(harness.pasteboard->string(), shown.rawCopyValue);
    EXPECT_EQ(controller.toastMessage(), "Copied " + shown.formattedAnswer);
    EXPECT_EQ(controller.isPaletteVisible(), paletteVisible);
    EXPECT_EQ(harness.panel->hides, 0);
    EXPECT_EQ(popover.quickMathQuery(), QStringLiteral("100 usd to try"));
    EXPECT_TRUE(popover.hasResult());
}

TEST_F(MenuBarPopoverTests, EachShowingWorksTheAnswerOutAgain) {
    LaunchController& controller = harness.start();
    MenuBarPopoverModel popover(controller);
    auto now = std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::year(2031) / 3 / 10));
    popover.clock = [&] { return now; };
    popover.setQuickMathQuery(QStringLiteral("days until 2031-12-25"));
    ASSERT_TRUE(popover.hasResult());
    const QString typed = popover.formattedAnswer();
    // Shown again two days later, the popover does not keep the answer of the day it was typed.
    now += std::chrono::hours(48);
    EXPECT_EQ(popover.formattedAnswer(), typed) << "nothing changes while it stays hidden";
    popover.willShow();
    EXPECT_NE(popover.formattedAnswer(), typed);
    popover.clock = [] { return std::chrono::system_clock::now(); };
}

TEST_F(MenuBarPopoverTests, SuiteListCountsAllAndListsTheFirstSixInIndexOrder) {
    addSuiteApps(9);
    harness.addDesktopApp("calendar", "Calendar");
    harness.running = {"zelkapp1"};
    LaunchController& controller = harness.start();
    MenuBarPopoverModel popover(controller);

    const auto suite = controller.quorraApps();
    ASSERT_EQ(suite.size(), 9U);
    EXPECT_EQ(popover.suiteAppCount(), 9);
    const QVariantList rows = popover.suiteApps();
    ASSERT_EQ(rows.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const QVariantMap row = rows[i].toMap();
        const auto& app = suite[static_cast<std::size_t>(i)];
        EXPECT_EQ(row["id"].toString().toStdString(), app.id());
        EXPECT_EQ(row["isRunning"].toBool(), app.bundleID == "zelkapp1") << app.name;
    }

    // A row launches its app through the controller.
    popover.launchApp(rows[2].toMap()["path"].toString());
    ASSERT_EQ(harness.launched.size(), 1U);
    EXPECT_EQ(harness.launched[0], suite[2].path);
}

TEST_F(MenuBarPopoverTests, TheTrayToolTipNamesARefusedHotKeyInTheLanguage) {
    harness.hotkeys->taken = {zelk::platform::HotkeyChord{49, 0x800}};
    LaunchController& controller = harness.start();
    MenuBarController menuBar(controller);
    const QString english = menuBar.trayIcon().toolTip();
    EXPECT_TRUE(english.startsWith(QStringLiteral("Zelkora\n"))) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("Alt+Space is taken by another program"))) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("Palette button opens the palette"))) << english.toStdString();

    controller.setLanguageCode(QStringLiteral("tr"));
    const QString turkish = menuBar.trayIcon().toolTip();
    EXPECT_TRUE(turkish.contains(QString::fromUtf8("Alt+Space başka bir program tarafından tutuluyor")))
        << turkish.toStdString();

    // Once the chord is had again the tip is the app's name alone.
    harness.hotkeys->taken.clear();
    controller.setShowSuiteFirst(!controller.showSuiteFirst());
    EXPECT_EQ(menuBar.trayIcon().toolTip(), QStringLiteral("Zelkora"));
}

TEST_F(MenuBarPopoverTests, NoSuiteAppsCountsZero) {
    harness.addDesktopApp("calendar", "Calendar");
    LaunchController& controller = harness.start();
    MenuBarPopoverModel popover(controller);
    EXPECT_EQ(popover.suiteAppCount(), 0);
    EXPECT_TRUE(popover.suiteApps().isEmpty());
}

TEST_F(MenuBarPopoverTests, TextsFollowTheLanguageButFixedOnesStay) {
    LaunchController& controller = harness.start();
    MenuBarPopoverModel popover(controller);
    int changes = 0;
    QObject::connect(&popover, &MenuBarPopoverModel::textsChanged, [&] { ++changes; });
    const QVariantMap en = popover.texts();
    EXPECT_EQ(en["openPalette"].toString(), QStringLiteral("Open Command Palette"));
    controller.setLanguageCode(QStringLiteral("tr"));
    EXPECT_EQ(changes, 1);
    const QVariantMap tr = popover.texts();
    const std::vector<std::pair<const char*, const char*>> turkish{
        {"openPalette", "Komut Paletini Aç"},   {"quickCalculator", "Hızlı Hesaplayıcı"},
        {"copy", "Kopyala"},                    {"suite", "Halvero Paketi"},
        {"noSuiteApps", "Henüz Halvero uygulaması yok"}, {"openStudio", "Stüdyoyu Aç"},
        {"quit", "Çıkış"}};
    for (const auto& [key, text] : turkish) {
        EXPECT_EQ(tr[key].toString(), QString::fromUtf8(text)) << key;
    }
    for (const char* fixed : {"placeholder", "productName"}) {
        EXPECT_EQ(tr[fixed], en[fixed]) << fixed;
    }
    EXPECT_EQ(tr["placeholder"].toString(), QStringLiteral("1850 + 20%  |  100 usd to try"));
    EXPECT_EQ(popover.paletteHotkeyLabel(), QStringLiteral("Alt+Space"));
}

TEST_F(MenuBarPopoverTests, ButtonsCallTheControllerAndTheShell) {
    LaunchController& controller = harness.start();
    MenuBarPopoverModel popover(controller);
    int studio = 0;
    int quits = 0;
    popover.onOpenStudio = [&] { ++studio; };
    popover.onQuit = [&] { ++quits; };
    popover.openCommandPalette();
    EXPECT_TRUE(controller.isPaletteVisible());
    EXPECT_EQ(harness.panel->shows, 1);
    popover.openStudio();
    popover.quit();
    EXPECT_EQ(studio, 1);
    EXPECT_EQ(quits, 1);
}

// Items by name along the visual tree (a Repeater's rows are visual children only).
std::vector<QQuickItem*> itemsNamed(QQuickItem* item, const QString& name) {
    std::vector<QQuickItem*> found;
    if (item->objectName() == name) {
        found.push_back(item);
    }
    for (QQuickItem* child : item->childItems()) {
        auto more = itemsNamed(child, name);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

QImage renderPopover(MenuBarController& menuBar) {
    menuBar.showPopover();
    QQuickView& view = menuBar.popoverWindow();
    EXPECT_TRUE(waitUntil([&] { return view.isExposed(); }));
    runEventLoop(30ms);
    return view.grabWindow();
}

void save(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(ZELK_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/" + name + ".png")) << name.toStdString();
}

// Tab goes round the popover's controls in reading order, each showing its focus ring.
TEST_F(MenuBarPopoverTests, TabGoesRoundTheControlsEachShowingItsFocus) {
    addSuiteApps(2);
    LaunchController& controller = harness.start();
    MenuBarController menuBar(controller);
    renderPopover(menuBar);
    QQuickView& view = menuBar.popoverWindow();
    view.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return view.isActive(); }));
    std::vector<std::string> walked;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(&view, Qt::Key_Tab);
        QQuickItem* focused = view.activeFocusItem();
        ASSERT_NE(focused, nullptr);
        walked.push_back(focused->objectName().toStdString());
        runEventLoop(10ms);
        const QPointF centre = focused->mapToScene(QPointF(focused->width() / 2, focused->height() / 2));
        bool ringed = false;
        for (QQuickItem* ring : itemsNamed(view.contentItem(), QStringLiteral("focusRing"))) {
            ringed = ringed || (ring->isVisible() &&
                                ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height())).contains(centre));
        }
        EXPECT_TRUE(ringed) << walked.back() << " shows no focus ring";
    }
    const std::vector<std::string> round = {"paletteButton", "quickMathField", "suiteRow", "suiteRow",
                                            "openStudioButton", "quitButton"};
    const auto start = std::find(walked.begin(), walked.end(), round.front());
    ASSERT_NE(start, walked.end());
    const auto length = std::min(static_cast<std::ptrdiff_t>(round.size()), walked.end() - start);
    const std::vector<std::string> cycle(start, start + length);
    EXPECT_EQ(cycle, round);
}

TEST_F(MenuBarPopoverTests, RendersInEnglishAndTurkishWithoutATrayHost) {
    addSuiteApps(8);
    harness.running = {"zelkapp0"};
    LaunchController& controller = harness.start();
    MenuBarController menuBar(controller);
    // The offscreen platform has no tray: the popover opens at the pointer.
    EXPECT_FALSE(menuBar.hasTrayHost());
    menuBar.pointerPosition = [] { return QPoint(40, 30); };
    QQuickItem* root = menuBar.popoverWindow().rootObject();
    ASSERT_NE(root, nullptr) << "the popover's view did not load";
    menuBar.popover().setQuickMathQuery(QStringLiteral("1850 + 20%"));

    const QImage english = renderPopover(menuBar);
    EXPECT_EQ(menuBar.popoverWindow().position(), QPoint(44, 34));
    EXPECT_EQ(english.width(), 295);
    EXPECT_EQ(itemsNamed(root, QStringLiteral("suiteRow")).size(), 6U);
    // Each row shows its app's own icon (the fallback tile where the app has none).
    const auto icons = itemsNamed(root, QStringLiteral("suiteRowIcon"));
    ASSERT_EQ(icons.size(), 6U);
    EXPECT_EQ(icons.front()->property("appPath").toString().toStdString(), controller.quorraApps().front().path);
    // The header's compact feedback button, in the interface language.
    auto* feedback = root->findChild<QQuickItem*>(QStringLiteral("popoverFeedbackButton"));
    ASSERT_NE(feedback, nullptr);
    EXPECT_TRUE(feedback->isVisible());
    EXPECT_EQ(feedback->property("style").toString(), QStringLiteral("compactIcon"));
    EXPECT_EQ(feedback->property("language").toString(), QStringLiteral("en"));
    auto* card = root->findChild<QQuickItem*>(QStringLiteral("resultCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    int dots = 0;
    for (auto* dot : itemsNamed(root, QStringLiteral("runningDot"))) {
        dots += dot->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(dots, 1);
    save(english, QStringLiteral("MenuBarPopover-en"));

    menuBar.hidePopover();
    controller.setLanguageCode(QStringLiteral("tr"));
    menuBar.popover().setQuickMathQuery(QString());
    const QImage turkish = renderPopover(menuBar);
    EXPECT_FALSE(card->isVisible());
    // Without the card the popover is shorter.
    EXPECT_LT(turkish.height(), english.height());
    save(turkish, QStringLiteral("MenuBarPopover-tr"));

    // The tray menu mirrors the commands in the same language.
    QStringList titles;
    QStringList keys;
    for (auto* item : menuBar.contextMenu().actions()) {
        if (!item->isSeparator()) {
            titles << item->text();
            keys << item->shortcut().toString();
        }
    }
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("Komut Paletini Aç/Kapat"),
                                   QString::fromUtf8("Halvero Paket Merkezini Aç"),
                                   QString::fromUtf8("Metin Genişleticiyi Aç"),
                                   QString::fromUtf8("Uygulamaları Yeniden Tara"), QString::fromUtf8("Stüdyoyu Aç"),
                                   QString::fromUtf8("Çıkış")}));
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Alt+Space"), QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+2"),
                                 QStringLiteral("Ctrl+Shift+R"), QStringLiteral("Ctrl+,"), QStringLiteral("Ctrl+Q")}));
}

} // namespace
} // namespace zelkora::testing

namespace zelkora::testing {
namespace {

TEST_F(MenuBarPopoverTests, AHiddenPopoverLetsItsViewGoAndTheNextShowingKeepsTheQuery) {
    LaunchController& controller = harness.start();
    MenuBarController menuBar(controller);
    menuBar.pointerPosition = [] { return QPoint(40, 30); };
    menuBar.setPopoverReleaseDelay(std::chrono::milliseconds(50));
    int released = 0;
    QObject::connect(&menuBar, &MenuBarController::popoverReleased, [&] { ++released; });
    menuBar.popover().setQuickMathQuery(QStringLiteral("1850 + 20%"));
    menuBar.showPopover();
    ASSERT_TRUE(waitUntil([&] { return menuBar.popoverWindow().isExposed(); }));
    QPointer<QQuickView> first(&menuBar.popoverWindow());

    // Shown again before the delay ran out: the same view, nothing let go.
    menuBar.hidePopover();
    menuBar.showPopover();
    runEventLoop(std::chrono::milliseconds(150));
    EXPECT_EQ(released, 0);
    EXPECT_EQ(&menuBar.popoverWindow(), first.data());

    menuBar.hidePopover();
    ASSERT_TRUE(waitUntil([&] { return released == 1; }));
    EXPECT_FALSE(menuBar.hasPopoverWindow());
    EXPECT_TRUE(first.isNull()) << "the hidden popover kept its view";

    // The next showing builds the view again over the same model: the typed query and its answer.
    menuBar.showPopover();
    ASSERT_TRUE(waitUntil([&] { return menuBar.popoverWindow().isExposed(); }));
    QQuickItem* root = menuBar.popoverWindow().rootObject();
    ASSERT_NE(root, nullptr);
    auto* card = root->findChild<QQuickItem*>(QStringLiteral("resultCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(menuBar.popover().quickMathQuery(), QStringLiteral("1850 + 20%"));
    EXPECT_EQ(menuBar.popoverWindow().position(), QPoint(44, 34));
    menuBar.hidePopover();
}

} // namespace
} // namespace zelkora::testing
