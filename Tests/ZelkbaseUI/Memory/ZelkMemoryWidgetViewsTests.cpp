#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include "../QmlScene.hpp"
#include "Support/TempHome.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"
#include "ZelkbaseUI/Memory/ZelkOffloadProgressBannerModel.hpp"
#include "ZelkbaseUI/Memory/ZelkSuiteCommandAwaiter.hpp"
#include "ZelkbaseUI/Memory/ZelkVirtualMemoryWidgetModel.hpp"

namespace zelk::ui {
namespace {

namespace fs = std::filesystem;
using testing::QmlScene;
using testing::probe;
using testing::processEventsUntil;

// A scene on the family's dark ground with one widget bound to `model`.
QString sceneWith(const QString& widget, int width = 0) {
    return QStringLiteral(R"(
import QtQuick
import Zelk.UI
Item {
    required property QtObject widgetModel
    Rectangle { anchors.fill: parent; color: "#160D33" }
    %1 { objectName: "widget"; x: 12; y: 12; %2 model: widgetModel }
}
)")
        .arg(widget)
        .arg(width > 0 ? QStringLiteral("width: %1;").arg(width) : QString());
}

QQuickItem* find(QmlScene& scene, const char* name) {
    return scene.root()->findChild<QQuickItem*>(QString::fromLatin1(name));
}

void click(QmlScene& scene, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&scene.view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

ZelkVirtualMemorySummary busySummary() {
    ZelkVirtualMemorySummary s;
    s.physicalTotalBytes = 16'000'000'000;
    s.physicalUsedBytes = 11'200'000'000;
    s.swapTotalBytes = 4'000'000'000;
    s.swapUsedBytes = 1'200'000'000;
    s.swapFileCount = 2;
    s.swapEncrypted = true;
    s.isZelkVitoRunning = true;
    s.activeDiskPoolCount = 1;
    s.diskPoolVirtualBytes = 4'000'000'000;
    s.diskPoolActualDiskBytes = 1'500'000'000;
    s.diskPoolNames = {"scratch-pool"};
    s.frozenAppCount = 3;
    s.reclaimedFromFrozenBytes = 900'000'000;
    return s;
}

class MemoryWidgets : public ::testing::Test {
  protected:
    MemoryWidgets() : bus_(home_.path() / "Bus") {}

    // An installed memory app whose bundle holds no program, so opening it fails.
    void installBundleWithoutProgram() { fs::create_directories(home_.path() / "Applications/ZelkVito.app/Contents"); }

    // A memory app tool that answers every command with one line.
    void installTool(const std::string& line) {
        const auto tool = testing::writeTextFile(home_.path() / ".local/bin/zelkvito-cli",
                                                 "#!/bin/sh\necho '" + line + "'\n");
        fs::permissions(tool, fs::perms::owner_all);
    }

    std::unique_ptr<ZelkVirtualMemoryWidgetModel> makeModel(const ZelkVirtualMemorySummary& summary,
                                                             const char* language = "en") {
        auto model = std::make_unique<ZelkVirtualMemoryWidgetModel>(nullptr, &bus_);
        model->setLanguage(QString::fromLatin1(language));
        model->setSourceApp(ZelkSuiteApp::zelkMoro);
        model->setSummary(summary);
        model->setOnFeedback([this](const std::string& message) { feedback_.push_back(message); });
        return model;
    }

    testing::TempHome home_;
    ZelkSuiteCommandBus bus_;
    std::vector<std::string> feedback_;
};

TEST_F(MemoryWidgets, HeaderPillShowsItsTintAndOneClickRunsTheHostsActionOnce) {
    for (const char* language : {"en", "tr"}) {
        auto model = makeModel(busySummary(), language);
        int taps = 0;
        model->setOnTap([&taps] { ++taps; });
        QmlScene scene(sceneWith(QStringLiteral("ZelkVirtualMemoryHeaderPill")), QSize(380, 48),
                       {{"widgetModel", QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
        auto* title = find(scene, "pillTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->property("text").toString().toStdString(),
                  std::string(language == std::string("en") ? "VM" : "Sanal Bellek") +
                      ": Pool 4.00 GB + Swap 1.20 GB");
        auto* dot = find(scene, "pillDot");
        const QImage shot = scene.saveScreenshot(QStringLiteral("memory-pill-%1").arg(QLatin1String(language)));
        const QPointF centre = dot->mapToScene(QPointF(3, 3));
        const auto pixel = probe(shot, static_cast<int>(centre.x()), static_cast<int>(centre.y()));
        // The dot is the violet of an active pool (169, 139, 255).
        EXPECT_NEAR(pixel.red, 169, 2);
        EXPECT_NEAR(pixel.green, 139, 2);
        EXPECT_NEAR(pixel.blue, 255, 2);
        click(scene, find(scene, "widget"));
        EXPECT_EQ(taps, 1);
    }
}

TEST_F(MemoryWidgets, GaugeCardShowsGaugesPillsAndButtonsForAnInstalledApp) {
    installBundleWithoutProgram();
    for (const char* language : {"en", "tr"}) {
        auto model = makeModel(busySummary(), language);
        QmlScene scene(sceneWith(QStringLiteral("ZelkVirtualMemoryGaugeCard"), 860), QSize(884, 250),
                       {{"widgetModel", QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
        processEventsUntil([&] { return find(scene, "cardHeader")->height() > 0; });
        EXPECT_FALSE(find(scene, "cardHeader")->property("stacked").toBool());
        for (const char* name : {"liveBadge", "capacityBadge", "smartOffloadButton", "thawButton", "diskLabButton"}) {
            EXPECT_TRUE(find(scene, name)->isVisible()) << name;
        }
        // 70 % of physical memory on a bar as wide as the gauge.
        auto* fills = find(scene, "physicalGauge");
        auto* fill = fills->findChild<QQuickItem*>(QStringLiteral("gaugeFill"));
        ASSERT_NE(fill, nullptr);
        EXPECT_NEAR(fill->width(), fills->width() * 0.7, 0.5);

        // The gauge grid's columns are widest just before a third one fits: wide enough there for
        // the virtual area's title beside its value, with the header stacked.
        QmlScene shown(sceneWith(QStringLiteral("ZelkVirtualMemoryGaugeCard"), 790), QSize(814, 250),
                       {{"widgetModel", QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(shown.isReady()) << shown.errors().toStdString();
        processEventsUntil([&] { return find(shown, "cardHeader")->height() > 0; });
        shown.saveScreenshot(QStringLiteral("memory-card-%1").arg(QLatin1String(language)));
    }
}

TEST_F(MemoryWidgets, NarrowCardStacksItsHeaderAndAnIdleCardHasNoButtons) {
    ZelkVirtualMemorySummary idle;
    idle.physicalTotalBytes = 8'000'000'000;
    idle.physicalUsedBytes = 2'000'000'000;
    installTool("ok");
    auto model = makeModel(idle);
    QmlScene scene(sceneWith(QStringLiteral("ZelkVirtualMemoryGaugeCard"), 380), QSize(404, 430),
                   {{"widgetModel", QVariant::fromValue<QObject*>(model.get())}});
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    processEventsUntil([&] { return find(scene, "cardHeader")->height() > 0; });
    EXPECT_TRUE(find(scene, "cardHeader")->property("stacked").toBool());
    EXPECT_TRUE(find(scene, "smartOffloadButton")->isVisible()) << "a tool alone offers Smart Offload";
    EXPECT_FALSE(find(scene, "thawButton")->isVisible());
    EXPECT_FALSE(find(scene, "diskLabButton")->isVisible()) << "Disk Lab needs the installed app";
    EXPECT_FALSE(find(scene, "capacityBadge")->isVisible());
    EXPECT_EQ(find(scene, "virtualGauge")->findChild<QQuickItem*>(QStringLiteral("gaugeValue"))->property("text"),
              QStringLiteral("0 B (Standby)"));
    scene.saveScreenshot(QStringLiteral("memory-card-narrow-en"));

    fs::remove(home_.path() / ".local/bin/zelkvito-cli");
    model->refresh();
    EXPECT_FALSE(find(scene, "cardButtons")->isVisible()) << "neither tool nor app: no buttons";
}

TEST_F(MemoryWidgets, DiskLabThatCannotOpenTheAppSaysSoOnce) {
    installBundleWithoutProgram();
    auto model = makeModel(busySummary());
    QmlScene scene(sceneWith(QStringLiteral("ZelkVirtualMemoryGaugeCard"), 600), QSize(624, 240),
                   {{"widgetModel", QVariant::fromValue<QObject*>(model.get())}});
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    click(scene, find(scene, "diskLabButton"));
    EXPECT_EQ(feedback_, std::vector<std::string>{"Could not open ZelkVito Disk Lab"});
    // The command waits in its file for the app's next start.
    EXPECT_TRUE(fs::exists(bus_.commandFile(ZelkSuiteApp::zelkVito)));

    fs::remove_all(home_.path() / "Applications/ZelkVito.app");
    feedback_.clear();
    model->openDiskLab();
    EXPECT_EQ(feedback_, std::vector<std::string>{"ZelkVito is not installed"});
}

TEST_F(MemoryWidgets, AwaitedButtonsReportTheToolsAnswerAfterTheCardIsGone) {
    installTool("Offloaded 3 apps");
    {
        auto model = makeModel(busySummary());
        QmlScene scene(sceneWith(QStringLiteral("ZelkVirtualMemoryGaugeCard"), 600), QSize(624, 240),
                       {{"widgetModel", QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
        click(scene, find(scene, "smartOffloadButton"));
    }
    ASSERT_TRUE(processEventsUntil([this] { return !feedback_.empty(); }, 10000));
    EXPECT_EQ(feedback_, std::vector<std::string>{"Offloaded 3 apps"});

    // Without a tool and with the app not running the bus refuses, and its reason is passed on.
    fs::remove(home_.path() / ".local/bin/zelkvito-cli");
    feedback_.clear();
    auto model = makeModel(busySummary());
    model->thawAll();
    ASSERT_TRUE(processEventsUntil([this] { return !feedback_.empty(); }, 10000));
    EXPECT_EQ(feedback_.size(), 1u);
    EXPECT_FALSE(feedback_.front().empty());
    EXPECT_EQ(ZelkSuiteCommandAwaiter::shared().pendingCount(), 0u);
}

ZelkVitoOffloadLiveProgress runningProgress() {
    ZelkVitoOffloadLiveProgress p;
    p.isRunning = true;
    p.stepIndex = 2;
    p.totalSteps = 4;
    p.fractionCompleted = 0.375;
    p.phaseTitleEN = "Freezing idle apps";
    p.phaseTitleTR = "Pasif uygulamalar donduruluyor";
    p.detailEN = "Suspended 3 of 8 background apps; next: Mail, Music";
    p.detailTR = "8 arka plan uygulamasından 3'ü askıya alındı; sıradaki: Mail, Music";
    p.allocatedBytes = 1'500'000'000;
    p.targetBytes = 4'000'000'000;
    p.livePressure = "normal";
    return p;
}

TEST_F(MemoryWidgets, OffloadBannerRunningCompactAndDoneWithOneCallPerButton) {
    struct Case {
        const char* name;
        const char* language;
        bool compact;
        bool done;
    };
    for (const Case& c : std::vector<Case>{{"running-en", "en", false, false},
                                           {"running-tr", "tr", false, false},
                                           {"compact-en", "en", true, false},
                                           {"done-en", "en", false, true},
                                           {"done-tr", "tr", false, true}}) {
        ZelkOffloadProgressBannerModel model;
        int cancels = 0;
        int dismissals = 0;
        model.setOnCancel([&cancels] { ++cancels; });
        model.setOnDismiss([&dismissals] { ++dismissals; });
        model.setLanguage(QString::fromLatin1(c.language));
        model.setCompact(c.compact);
        auto progress = runningProgress();
        if (c.done) {
            progress.isRunning = false;
            progress.isCompletedSummary = true;
            progress.stepIndex = 4;
            progress.fractionCompleted = 1;
        }
        model.setProgress(progress);
        QmlScene scene(sceneWith(QStringLiteral("ZelkOffloadProgressBanner"), 560), QSize(584, 150),
                       {{"widgetModel", QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
        EXPECT_EQ(find(scene, "stepPills")->isVisible(), !c.compact) << c.name;
        EXPECT_EQ(find(scene, "byteCounts")->isVisible(), !c.done) << c.name;
        const QImage shot = scene.saveScreenshot(QStringLiteral("offload-banner-%1").arg(QLatin1String(c.name)));
        if (!c.done) {
            EXPECT_EQ(find(scene, "percent")->property("text"), QStringLiteral("38%"));
            // The bar's fill ends at 37.5 % of the bar, in the violet accent.
            auto* bar = find(scene, "progressBar");
            auto* fill = find(scene, "progressFill");
            EXPECT_NEAR(fill->width(), bar->width() * 0.375, 0.5) << c.name;
            const QPointF end = fill->mapToScene(QPointF(fill->width() - 3, fill->height() / 2));
            const auto pixel = probe(shot, static_cast<int>(end.x()), static_cast<int>(end.y()));
            EXPECT_NEAR(pixel.blue, 255, 12) << c.name;
            EXPECT_GT(pixel.blue, pixel.green) << c.name;
            click(scene, find(scene, "cancelButton"));
            EXPECT_EQ(cancels, 1) << c.name;
            EXPECT_FALSE(find(scene, "dismissButton")->isVisible());
        } else {
            EXPECT_EQ(find(scene, "stepBadge")->property("text"),
                      QString::fromUtf8(c.language == std::string("en") ? "DONE" : "TAMAMLANDI"));
            EXPECT_FALSE(find(scene, "cancelButton")->isVisible());
            click(scene, find(scene, "dismissButton"));
            EXPECT_EQ(dismissals, 1) << c.name;
        }
        EXPECT_EQ(cancels + dismissals, 1) << c.name;
    }
}

TEST_F(MemoryWidgets, BannerWithoutActionsHasNoButtons) {
    ZelkOffloadProgressBannerModel model;
    model.setProgress(runningProgress());
    EXPECT_FALSE(model.content().value(QStringLiteral("showsCancel")).toBool());
    auto stopped = runningProgress();
    stopped.isRunning = false;
    model.setProgress(stopped);
    EXPECT_FALSE(model.content().value(QStringLiteral("showsDismiss")).toBool());
    model.setOnDismiss([] {});
    EXPECT_TRUE(model.content().value(QStringLiteral("showsDismiss")).toBool());
}

} // namespace
} // namespace zelk::ui
