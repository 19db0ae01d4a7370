#include "ZelkbaseUI/Versions/ZelkVersionLogsViewState.hpp"

#include <filesystem>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "../QmlScene.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkbaseUI/Versions/ZelkVersionBadgeButtonModel.hpp"
#include "Support/TestPaths.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;

ZelkReleaseLogRecord release(const std::string& toVersion, std::int64_t build, const std::string& summary,
                             std::vector<std::string> details) {
    ZelkReleaseLogRecord record;
    record.timestamp = "2026-03-0" + std::to_string(build % 9 + 1) + "T10:00:00Z";
    record.app = "Zelkora";
    record.toVersion = toVersion;
    record.toBuild = build;
    record.bumpKind = "minor";
    record.section = "Added";
    record.summary = summary;
    record.details = std::move(details);
    return record;
}

class VersionWindow : public ::testing::Test {
  protected:
    VersionWindow()
        : logger_("Zelkora", home_.path() / "logs", ZelkAppLogger::sharedMaxFileBytes, 5,
                  [] {
                      return ZelkAppVersion{"2.3.0", "230"};
                  }),
          bundle_(home_.path() / "Bundle/Info.plist", home_.path() / "Bundle/Resources") {}

    std::unique_ptr<ZelkVersionLogsViewState> makeState(ZelkLanguage language = ZelkLanguage::en,
                                                        std::vector<ZelkReleaseLogRecord> fallback = {},
                                                        const QString& appName = QStringLiteral("Zelkora")) {
        return std::make_unique<ZelkVersionLogsViewState>(
            appName, ZelkAppVersion{"2.3.0", "230"}, logger_, ZelkProductPalette::deepViolet, language,
            std::move(fallback), bundle_, [this](const QString& text) { clipboard_.push_back(text); });
    }

    void writeBundledReleases(const std::vector<ZelkReleaseLogRecord>& records) {
        std::string lines;
        for (const auto& record : records) {
            lines += json::write(record.toJson(), json::Style::compactSorted) + "\n";
        }
        testing::writeTextFile(home_.path() / "Bundle/Resources/release-log.jsonl", lines);
    }

    void logSample() {
        logger_.debug("Indexing 214 applications", "apps");
        logger_.info("Palette opened with Alt+Space", "lifecycle");
        logger_.warn("Exchange rates are 3 days old; using the built-in table", "currency");
        logger_.error("zelkruso did not answer within 45 seconds", "suite-bus");
        logger_.info("Snippet \"sig\" expanded in Text Editor", "expander");
    }

    static std::vector<QString> messages(const ZelkVersionLogsViewState& state) {
        std::vector<QString> out;
        for (const QVariant& row : state.entries()) {
            out.push_back(row.toMap().value(QStringLiteral("message")).toString());
        }
        return out;
    }

    testing::TempHome home_;
    ZelkAppLogger logger_;
    ZelkBundle bundle_;
    std::vector<QString> clipboard_;
};

TEST_F(VersionWindow, ShowsBundledReleasesElseTheFallbackInTheirOrder) {
    auto state = makeState(ZelkLanguage::en,
                           {release("1.1.0", 110, "Fallback one", {}), release("1.0.0", 100, "", {})});
    state->reloadAll();
    ASSERT_EQ(state->releases().size(), 2);
    EXPECT_EQ(state->releases()[0].toMap().value(QStringLiteral("summary")).toString(),
              QStringLiteral("Fallback one"));
    EXPECT_EQ(state->releases()[1].toMap().value(QStringLiteral("version")).toString(),
              QStringLiteral("v1.0.0"));

    writeBundledReleases(
        {release("2.2.0", 220, "Older", {}), release("2.3.0", 230, "Newer", {"One", "Two"})});
    state->reloadAll();
    ASSERT_EQ(state->releases().size(), 2);
    const QVariantMap newest = state->releases()[0].toMap();
    EXPECT_EQ(newest.value(QStringLiteral("summary")).toString(), QStringLiteral("Newer"));
    EXPECT_EQ(newest.value(QStringLiteral("buildLine")).toString(),
              QStringLiteral("Build 230 · minor/Added"));
    EXPECT_EQ(newest.value(QStringLiteral("details")).toStringList(),
              (QStringList{QStringLiteral("\u2022 One"), QStringLiteral("\u2022 Two")}));
}

TEST_F(VersionWindow, FilterListsNewestFirstAtOrAboveTheLevel) {
    logSample();
    auto state = makeState();
    state->reloadAll();
    EXPECT_EQ(state->entries().size(), 5);
    EXPECT_EQ(messages(*state).front(), QStringLiteral("Snippet \"sig\" expanded in Text Editor"));
    const QVariantMap first = state->entries()[0].toMap();
    EXPECT_EQ(first.value(QStringLiteral("label")).toString(), QStringLiteral("INFO"));
    EXPECT_EQ(first.value(QStringLiteral("category")).toString(), QStringLiteral("[expander]"));
    EXPECT_EQ(first.value(QStringLiteral("time")).toString().size(), 8);

    int releasesChanged = 0;
    QObject::connect(state.get(), &ZelkVersionLogsViewState::releasesChanged, [&] { ++releasesChanged; });
    state->chooseFilter(2);
    EXPECT_EQ(state->selectedMinLevel(), 2);
    EXPECT_EQ(messages(*state).size(), 2u);
    EXPECT_EQ(releasesChanged, 0);

    state->chooseFilter(7); // not a level: nothing changes
    EXPECT_EQ(state->selectedMinLevel(), 2);

    // Lines logged meanwhile show up only after an action.
    logger_.error("second failure", "suite-bus");
    EXPECT_EQ(messages(*state).size(), 2u);
    state->refresh();
    EXPECT_EQ(messages(*state).front(), QStringLiteral("second failure"));
}

TEST_F(VersionWindow, ErrorFilterOverLowerLevelsListsNothingAndAtMost120Show) {
    for (int i = 0; i < 130; ++i) {
        logger_.info("line " + std::to_string(i), "load");
    }
    auto state = makeState();
    state->reloadAll();
    ASSERT_EQ(state->entries().size(), 120);
    EXPECT_EQ(messages(*state).front(), QStringLiteral("line 129"));
    EXPECT_EQ(messages(*state).back(), QStringLiteral("line 10"));
    state->chooseFilter(3);
    EXPECT_TRUE(state->entries().isEmpty());
}

TEST_F(VersionWindow, CopyPutsTheExportOnTheClipboardAndStaysCopied) {
    auto state = makeState();
    state->reloadAll();
    state->copyLogs(); // an empty log still copies (the empty text) and flips the label
    ASSERT_EQ(clipboard_.size(), 1u);
    EXPECT_EQ(clipboard_[0], QString());
    EXPECT_TRUE(state->copiedToast());

    logSample();
    state->chooseFilter(3);
    state->copyLogs();
    ASSERT_EQ(clipboard_.size(), 2u);
    EXPECT_EQ(clipboard_[1], QString::fromStdString(logger_.exportPlainText(250, ZelkLogLevel::error)));
    EXPECT_TRUE(clipboard_[1].contains(QStringLiteral("did not answer")));
    state->refresh();
    state->clearLogs();
    EXPECT_TRUE(state->copiedToast());
    // A new window starts over.
    EXPECT_FALSE(makeState()->copiedToast());
}

TEST_F(VersionWindow, ClearDeletesTheLogAndKeepsTheFilter) {
    logSample();
    auto state = makeState();
    state->chooseFilter(1);
    ASSERT_FALSE(state->entries().isEmpty());
    state->clearLogs();
    EXPECT_TRUE(state->entries().isEmpty());
    EXPECT_EQ(state->selectedMinLevel(), 1);
    EXPECT_TRUE(state->clearError().isEmpty());
    EXPECT_FALSE(fs::exists(logger_.currentLogFileURL()));
}

TEST_F(VersionWindow, ClearShowsTheFilesItCouldNotDelete) {
    logSample();
    // A non-empty folder where a rotated file belongs cannot be deleted, even by root.
    const fs::path stuck = logger_.currentLogFileURL().string() + ".2";
    testing::writeTextFile(stuck / "keep", "x");
    auto state = makeState(ZelkLanguage::tr);
    int changed = 0;
    QObject::connect(state.get(), &ZelkVersionLogsViewState::clearErrorChanged, [&] { ++changed; });
    state->clearLogs();
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(state->clearError().contains(QString::fromStdString(stuck.string())))
        << state->clearError().toStdString();
    EXPECT_TRUE(state->entries().isEmpty()); // the current file went
    EXPECT_EQ(state->texts().value(QStringLiteral("clearFailed")).toString(),
              QStringLiteral("Bazı log dosyaları silinemedi:"));

    fs::remove_all(stuck);
    state->clearLogs();
    EXPECT_TRUE(state->clearError().isEmpty());
}

TEST_F(VersionWindow, HeaderEmblemComesFromTheAppName) {
    EXPECT_EQ(makeState(ZelkLanguage::en, {}, QStringLiteral("Zelk Ruso"))->headerEmblem(),
              QStringLiteral("zelkruso"));
    // An unknown name leaves the choice to the brand mark, which shows the running app.
    EXPECT_EQ(makeState(ZelkLanguage::en, {}, QStringLiteral("Some Other App"))->headerEmblem(), QString());
    const auto state = makeState();
    // The backdrop takes the palette by its raw name.
    const ZelkVersionLogsViewState coral(QStringLiteral("Zelkora"), {"1.0.0", "1"}, logger_,
                                         ZelkProductPalette::deepCoral, ZelkLanguage::en, {}, bundle_);
    EXPECT_EQ(coral.paletteName(), QStringLiteral("deepCoral"));
    EXPECT_EQ(state->versionBadgeText(), QStringLiteral("v2.3.0 (230)"));
    EXPECT_EQ(state->versionChipValue(), QStringLiteral("v2.3.0"));
    EXPECT_EQ(state->buildChipValue(), QStringLiteral("#230"));
    EXPECT_EQ(state->logFileName(), QString::fromStdString(logger_.currentLogFileURL().filename().string()));
}

TEST_F(VersionWindow, BadgeButtonOpensAFreshWindowEachTime) {
    ZelkVersionBadgeButtonModel model(QStringLiteral("Zelkora"), {"2.3.0", "230"}, &logger_,
                                      ZelkProductPalette::deepViolet, ZelkLanguage::en, false, false,
                                      bundle_);
    EXPECT_EQ(model.badgeText(), QStringLiteral("v2.3.0"));
    EXPECT_EQ(model.tooltip(), QStringLiteral("Version 2.3.0 (230) — Click to view Release History & Logs"));
    EXPECT_EQ(model.windowState(), nullptr);
    model.present();
    ASSERT_TRUE(model.isPresented());
    auto* first = qobject_cast<ZelkVersionLogsViewState*>(model.windowState());
    ASSERT_NE(first, nullptr);
    first->chooseFilter(3);
    model.dismiss();
    EXPECT_EQ(model.windowState(), nullptr);
    model.setPresented(true);
    auto* second = qobject_cast<ZelkVersionLogsViewState*>(model.windowState());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->selectedMinLevel(), 0);

    ZelkVersionBadgeButtonModel shared(QStringLiteral("Zelkora Badge Test"), {"1.0.0", "1"}, nullptr,
                                       ZelkProductPalette::deepViolet, ZelkLanguage::tr, true, true);
    EXPECT_EQ(&shared.logger(), &ZelkAppLogger::shared("Zelkora Badge Test"));
    EXPECT_EQ(shared.badgeText(), QStringLiteral("v1.0.0 (1)"));
}

// The whole window on screen, in English and Turkish, with and without its header.
class VersionWindowScreens : public VersionWindow, public ::testing::WithParamInterface<ZelkLanguage> {};

TEST_P(VersionWindowScreens, RendersEveryCard) {
    const ZelkLanguage language = GetParam();
    const QString code =
        QString::fromUtf8(language.rawValue().data(), static_cast<int>(language.rawValue().size()));
    logSample();
    writeBundledReleases(
        {release("2.2.0", 220, "", {}), release("2.3.0", 1234567, "Suite hub shows live telemetry",
                                                {"Faster palette search", "Turkish texts reviewed"})});
    auto state = makeState(language);
    testing::QmlScene scene(QStringLiteral(R"(
import QtQuick
import Zelk.UI
ZelkVersionAndLogsView {
    property int closes: 0
    onClosed: closes++
}
)"),
                            QSize(760, 900),
                            {{QStringLiteral("viewState"), QVariant::fromValue<QObject*>(state.get())},
                             {QStringLiteral("hasClose"), true}});
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    ASSERT_EQ(state->entries().size(), 5); // shown means loaded
    ASSERT_EQ(state->releases().size(), 2);
    scene.saveScreenshot(QStringLiteral("version-and-logs-") + code);

    // The version card's chip row ends with the app's feedback pill, which opens the web form for
    // an idea in the window's language.
    auto* pill = scene.root()->findChild<QQuickItem*>(QStringLiteral("versionCardFeedbackButton"));
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->isVisible());
    EXPECT_EQ(pill->property("style").toString(), QStringLiteral("labeledPill"));
    auto* pillModel = pill->property("model").value<QObject*>();
    ASSERT_NE(pillModel, nullptr);
    EXPECT_EQ(pillModel->property("label").toString(),
              language == ZelkLanguage::tr ? QStringLiteral("Geri Bildirim & Fikir Gönder")
                                           : QStringLiteral("Send Feedback & Ideas"));
    QString form;
    QMetaObject::invokeMethod(pillModel, "webFormUrl", Q_RETURN_ARG(QString, form));
    EXPECT_TRUE(form.contains(QStringLiteral("type=feature"))) << form.toStdString();
    EXPECT_TRUE(form.contains(QStringLiteral("app=zelkora"))) << form.toStdString();

    // The close button and Escape each close once.
    auto* close = scene.root()->findChild<QQuickItem*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, centre, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&scene.view(), &event);
    }
    EXPECT_EQ(scene.root()->property("closes").toInt(), 1);
    scene.view().requestActivate();
    ASSERT_TRUE(testing::processEventsUntil([&] { return QGuiApplication::focusWindow() == &scene.view(); }));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&scene.view(), &escape);
    EXPECT_EQ(scene.root()->property("closes").toInt(), 2);

    state->chooseFilter(3);
    state->copyLogs();
    scene.saveScreenshot(QStringLiteral("version-and-logs-error-filter-") + code);

    testing::writeTextFile(logger_.currentLogFileURL().string() + ".3/keep", "x");
    state->clearLogs();
    auto* error = scene.root()->findChild<QQuickItem*>(QStringLiteral("clearError"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    scene.saveScreenshot(QStringLiteral("version-and-logs-clear-failed-") + code);
}

TEST_P(VersionWindowScreens, WithoutCloseShowsOnlyTheCards) {
    const ZelkLanguage language = GetParam();
    const QString code =
        QString::fromUtf8(language.rawValue().data(), static_cast<int>(language.rawValue().size()));
    auto state = makeState(language);
    testing::QmlScene scene(QStringLiteral(R"(
import QtQuick
import Zelk.UI
Rectangle {
    color: "#17122a"
    property alias viewState: view.viewState
    ZelkVersionAndLogsView { id: view; anchors.fill: parent; viewState: null }
}
)"),
                            QSize(720, 560),
                            {{QStringLiteral("viewState"), QVariant::fromValue<QObject*>(state.get())}});
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    auto* header = scene.root()->findChild<QQuickItem*>(QStringLiteral("header"));
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->isVisible());
    auto* noEntries = scene.root()->findChild<QQuickItem*>(QStringLiteral("noEntries"));
    ASSERT_NE(noEntries, nullptr);
    EXPECT_TRUE(noEntries->isVisible());
    scene.saveScreenshot(QStringLiteral("version-and-logs-empty-") + code);
}

TEST_P(VersionWindowScreens, TheBadgeShowsItsCompactFeedbackButtonWhenAsked) {
    const ZelkLanguage language = GetParam();
    const QString code =
        QString::fromUtf8(language.rawValue().data(), static_cast<int>(language.rawValue().size()));
    for (const bool asked : {false, true}) {
        ZelkVersionBadgeButtonModel model(QStringLiteral("Zelkora"), {"2.3.0", "230"}, &logger_,
                                          ZelkProductPalette::deepViolet, language, true, asked, bundle_);
        testing::QmlScene scene(QStringLiteral(R"(
import QtQuick
import Zelk.UI
Rectangle {
    color: "#17122a"
    property alias model: button.model
    ZelkVersionBadgeButton { id: button; x: 12; y: 12; model: null }
}
)"),
                                QSize(200, 44),
                                {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
        auto* button = scene.root()->findChild<QQuickItem*>(QStringLiteral("badgeFeedbackButton"));
        if (!asked) {
            EXPECT_EQ(button, nullptr) << "no feedback button unless the model asks for one";
            continue;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->property("style").toString(), QStringLiteral("compactIcon"));
        EXPECT_EQ(button->property("language").toString(), code);
        EXPECT_EQ(button->property("shortVersion").toString(), QStringLiteral("2.3.0"));
        scene.saveScreenshot(QStringLiteral("version-badge-feedback-") + code);
    }
}

TEST_P(VersionWindowScreens, BadgeButtonOpensTheSheet) {
    const ZelkLanguage language = GetParam();
    const QString code =
        QString::fromUtf8(language.rawValue().data(), static_cast<int>(language.rawValue().size()));
    logSample();
    ZelkVersionBadgeButtonModel model(QStringLiteral("Zelkora"), {"2.3.0", "230"}, &logger_,
                                      ZelkProductPalette::deepViolet, language, true, false, bundle_);
    testing::QmlScene scene(QStringLiteral(R"(
import QtQuick
import Zelk.UI
Rectangle {
    color: "#17122a"
    property alias model: button.model
    ZelkVersionBadgeButton { id: button; x: 12; y: 12; model: null }
}
)"),
                            QSize(160, 44),
                            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}});
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    const QImage badge = scene.saveScreenshot(QStringLiteral("version-badge-") + code);
    // The capsule's fill is surface2 (white at 10 %) over the ground, its text lighter still.
    const auto inside = testing::probe(badge, 14, 20);
    EXPECT_GT(inside.red, 0x17 + 8);

    model.present();
    QQuickWindow* sheet = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window != &scene.view() && window->isVisible() && window->minimumWidth() == 720) {
                sheet = qobject_cast<QQuickWindow*>(window);
            }
        }
        return sheet != nullptr && sheet->isExposed();
    }));
    EXPECT_GE(sheet->minimumHeight(), 560);
    auto* state = qobject_cast<ZelkVersionLogsViewState*>(model.windowState());
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(testing::processEventsUntil([&] { return state->entries().size() == 5; }));
    const QImage shot = sheet->grabWindow();
    shot.save(QStringLiteral(ZELK_BINARY_DIR "/screenshots/version-badge-sheet-") + code +
              QStringLiteral(".png"));

    // Closing the sheet from the window's side clears the binding too.
    sheet->close();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !model.isPresented(); }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return !sheet->isVisible(); }));
    // ... and a later click opens it again, with a fresh state.
    model.present();
    EXPECT_TRUE(testing::processEventsUntil([&] { return sheet->isVisible(); }));
    EXPECT_NE(model.windowState(), nullptr);
    model.dismiss();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !sheet->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(Languages, VersionWindowScreens,
                         ::testing::Values(ZelkLanguage::en, ZelkLanguage::tr),
                         [](const auto& info) { return std::string(info.param.rawValue()); });

} // namespace
} // namespace zelk
