#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QAccessible>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "ZelkbaseUI/QmlScene.hpp"
#include "Support/TempHome.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackButtonModel.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackDesktop.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackSheetState.hpp"

namespace zelk::ui {
namespace {

using namespace std::chrono_literals;

// Through the visual tree: repeater delegates have no QObject parent to find them by.
QQuickItem* findVisual(QQuickItem* from, const QString& name) {
    if (from == nullptr || from->objectName() == name) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findVisual(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The name an item gives assistive technology.
QString accessibleName(QQuickItem* item) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The feedback site on loopback: answers every report with the canned reply, or holds it until
// the site is destroyed when `hang` is set.
class Site {
  public:
    Site(int status, std::string reply, bool hang = false) : hang_(hang) {
        server_.set_tcp_nodelay(true);
        server_.Post("/api/v1/feedback", [this, status, reply](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                ++requests_;
                files_ = req.files.count("screenshots[]");
                message_ = req.has_file("message") ? req.get_file_value("message").content : "";
            }
            arrived_.notify_all();
            if (hang_) {
                std::unique_lock lock(mutex_);
                released_.wait(lock, [this] { return release_; });
            }
            res.status = status;
            res.set_content(reply, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~Site() {
        release();
        server_.stop();
        thread_.join();
    }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    void release() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }
    int requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    bool waitForRequest() {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, 20s, [this] { return requests_ > 0; });
    }
    std::size_t files() {
        std::lock_guard lock(mutex_);
        return files_;
    }
    std::string message() {
        std::lock_guard lock(mutex_);
        return message_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    bool hang_;
    std::mutex mutex_;
    std::condition_variable arrived_, released_;
    bool release_ = false;
    int requests_ = 0;
    std::size_t files_ = 0;
    std::string message_;
};

class ScriptedChooser final : public ZelkFeedbackFileChooser {
  public:
    std::optional<std::vector<std::filesystem::path>> answer;
    std::optional<std::vector<std::filesystem::path>> chooseImages() override { return answer; }
};

std::string pngBytes(QColor colour) {
    QImage image(160, 100, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

ZelkFeedbackScreenshot shot(std::size_t bytes, std::string id = "S") {
    return {std::move(id), "clipboard-1.png", "image/png", std::string(bytes, 'x')};
}

class FeedbackForm : public ::testing::Test {
  protected:
    void SetUp() override { ZelkLanguage::setCurrent(ZelkLanguage::en); }
    void fill(ZelkFeedbackSheetState& state, const QString& email = QStringLiteral("ada@example.org")) {
        state.setProperty("appName", QStringLiteral("Zelkora"));
        state.setProperty("shortVersion", QStringLiteral("2.1.0"));
        state.setProperty("email", email);
        state.setProperty("subject", QStringLiteral("Crash on paste"));
        state.setProperty("message", QStringLiteral("It crashes every time I paste."));
    }
    // A paste reads the clipboard off the main thread; its answer comes through the event loop.
    static void pasteAndWait(ZelkFeedbackSheetState& state) {
        state.pasteFromClipboard();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !state.isPasting(); }));
    }
    bool waitIdle(ZelkFeedbackSheetState& state) {
        return testing::processEventsUntil([&] { return !state.isSubmitting(); }, 20000);
    }
    testing::TempHome home_;
};

TEST_F(FeedbackForm, StartsOnFeatureWithNothingElseSet) {
    ZelkFeedbackSheetState state;
    EXPECT_EQ(state.kind(), QStringLiteral("feature"));
    EXPECT_TRUE(state.property("email").toString().isEmpty());
    EXPECT_TRUE(state.screenshots().empty());
    EXPECT_FALSE(state.hasError());
    EXPECT_FALSE(state.hasStatusHint());
    EXPECT_FALSE(state.hasReceipt());
    EXPECT_FALSE(state.isSubmitting());
}

TEST_F(FeedbackForm, PasteKeepsTheLimitsAndSetsTheHint) {
    ZelkFeedbackSheetState state;
    int reads = 0;
    std::optional<ZelkFeedbackScreenshot> next;
    state.setClipboardReader([&] {
        ++reads;
        return next;
    });
    pasteAndWait(state); // nothing on the clipboard
    EXPECT_EQ(state.statusHint().toStdString(),
              "No image found on the clipboard right now. Take a screenshot first, then click Paste.");
    EXPECT_FALSE(state.hasError());

    next = shot(5'242'881);
    pasteAndWait(state);
    EXPECT_EQ(state.errorMessage().toStdString(), "Each screenshot must be smaller than 5 MB.");
    EXPECT_TRUE(state.screenshots().empty());

    for (int i = 0; i < 5; ++i) {
        next = shot(5'242'880, "S" + std::to_string(i));
        pasteAndWait(state);
    }
    EXPECT_EQ(state.screenshots().size(), 5u);
    EXPECT_FALSE(state.hasError());
    EXPECT_EQ(state.statusHint().toStdString(), "Screenshot pasted from clipboard.");
    const int readsBefore = reads;
    pasteAndWait(state);
    EXPECT_EQ(reads, readsBefore) << "a full form never reads the clipboard";
    EXPECT_EQ(state.errorMessage().toStdString(), "You can attach up to 5 screenshots.");
    EXPECT_EQ(state.screenshots().size(), 5u);

    state.removeScreenshot(QStringLiteral("S2"));
    EXPECT_EQ(state.screenshots().size(), 4u);
    EXPECT_TRUE(state.hasError()) << "removing leaves the banner";
}

TEST_F(FeedbackForm, ChosenFilesAreCheckedBySizeAndTypedByExtension) {
    ZelkFeedbackSheetState state;
    auto chooser = std::make_shared<ScriptedChooser>();
    state.setFileChooser(chooser);
    const auto dir = home_.path();
    const auto file = [&](const std::string& name, std::size_t size) {
        return testing::writeTextFile(dir / name, std::string(size, 'p'));
    };
    chooser->answer = std::vector{file("Shot.JPG", 10), file("empty.png", 0), file("big.png", 5'242'881),
                                  file("exact.webp", 5'242'880), file("anim.GIF", 3), file("plain", 4)};
    state.pickScreenshotsFromDisk();
    ASSERT_EQ(state.screenshots().size(), 4u);
    const std::pair<const char*, const char*> expected[] = {
        {"Shot.JPG", "image/jpeg"}, {"exact.webp", "image/webp"}, {"anim.GIF", "image/gif"}, {"plain", "image/png"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(state.screenshots()[i].filename, expected[i].first);
        EXPECT_EQ(state.screenshots()[i].mimeType, expected[i].second);
    }
    EXPECT_EQ(state.errorMessage().toStdString(), "Each screenshot must be smaller than 5 MB.");

    // Two more fit of three chosen; the rest is not read.
    chooser->answer = std::vector{file("a.png", 1), file("missing-later.png", 1), file("c.png", 1)};
    state.pickScreenshotsFromDisk();
    EXPECT_EQ(state.screenshots().size(), 5u);
    EXPECT_EQ(state.errorMessage().toStdString(), "You can attach up to 5 screenshots.");

    chooser->answer.reset(); // cancelled
    state.pickScreenshotsFromDisk();
    EXPECT_FALSE(state.hasError());
    EXPECT_EQ(state.screenshots().size(), 5u);
}

TEST_F(FeedbackForm, FailedSendKeepsEverythingAndShowsTheError) {
    ZelkFeedbackSheetState state;
    fill(state, QStringLiteral("no-at-sign.example"));
    state.submitFeedback();
    ASSERT_TRUE(waitIdle(state));
    EXPECT_EQ(state.errorMessage().toStdString(), "Please enter a valid email address.");
    EXPECT_EQ(state.property("email").toString(), QStringLiteral("no-at-sign.example"));
    EXPECT_EQ(state.property("message").toString(), QStringLiteral("It crashes every time I paste."));
    EXPECT_FALSE(state.hasReceipt());
}

TEST_F(FeedbackForm, PastingWaitsForTheClipboardOffTheMainThread) {
    ZelkFeedbackSheetState state;
    std::atomic<int> reads = 0;
    state.setClipboardReader([&] {
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(400)); // an owner slow to answer
        return std::optional(shot(1000, "slow"));
    });
    const auto started = std::chrono::steady_clock::now();
    state.pasteFromClipboard();
    state.pasteFromClipboard(); // a second press while the first reads starts no second read
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    EXPECT_TRUE(state.isPasting());
    EXPECT_TRUE(state.screenshots().empty());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !state.isPasting(); }));
    ASSERT_EQ(state.screenshots().size(), 1u);
    EXPECT_EQ(reads.load(), 1);
    EXPECT_EQ(state.statusHint().toStdString(), "Screenshot pasted from clipboard.");
}

TEST_F(FeedbackForm, SuccessShowsTheReceiptAndAnotherNoteKeepsTheSender) {
    Site site(200, R"({"reference_code":"FB-7","attachments_count":1,"message":"Got it"})");
    ZelkFeedbackSheetState state;
    state.setClipboardReader([] { return std::optional(ZelkFeedbackScreenshot{"A", "a.png", "image/png", "png"}); });
    fill(state);
    state.setProperty("baseURL", site.root());
    state.setProperty("senderName", QStringLiteral("Ada"));
    state.setKind(QStringLiteral("bug"));
    pasteAndWait(state);
    state.submitFeedback();
    EXPECT_TRUE(state.isSubmitting());
    state.setProperty("message", QStringLiteral("edited while sending"));
    ASSERT_TRUE(waitIdle(state));
    ASSERT_TRUE(state.hasReceipt()) << state.errorMessage().toStdString();
    EXPECT_EQ(*state.receipt(), (ZelkFeedbackReceipt{"FB-7", 1, "Got it"}));
    EXPECT_EQ(site.files(), 1u);
    EXPECT_EQ(site.message(), "It crashes every time I paste.") << "edits after Send are not sent";

    state.sendAnotherNote();
    EXPECT_FALSE(state.hasReceipt());
    EXPECT_EQ(state.kind(), QStringLiteral("bug"));
    EXPECT_EQ(state.property("email").toString(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(state.property("senderName").toString(), QStringLiteral("Ada"));
    EXPECT_TRUE(state.property("subject").toString().isEmpty());
    EXPECT_TRUE(state.property("message").toString().isEmpty());
    EXPECT_TRUE(state.screenshots().empty());
    EXPECT_TRUE(state.hasStatusHint()) << "the hint line stays";
}

TEST_F(FeedbackForm, ClosingMidSendLetsTheReportFinish) {
    Site site(200, R"({"reference_code":"LATE"})", /*hang=*/true);
    {
        ZelkFeedbackSheetState state;
        fill(state);
        state.setProperty("baseURL", site.root());
        int closes = 0;
        QObject::connect(&state, &ZelkFeedbackSheetState::closeRequested, [&] { ++closes; });
        state.submitFeedback();
        ASSERT_TRUE(site.waitForRequest());
        state.close();
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(state.isSubmitting()) << "the report is still under way";
        site.release();
        ASSERT_TRUE(waitIdle(state));
        ASSERT_TRUE(state.hasReceipt()) << state.errorMessage().toStdString();
        EXPECT_EQ(state.receipt()->referenceCode, "LATE");
    }
    // A form destroyed mid-send neither waits for the site nor crashes; its report still
    // reaches the site, and the answer is dropped.
    Site silent(200, "{}", /*hang=*/true);
    const auto started = std::chrono::steady_clock::now();
    {
        auto state = std::make_unique<ZelkFeedbackSheetState>();
        fill(*state);
        state->setProperty("baseURL", silent.root());
        state->submitFeedback();
        ASSERT_TRUE(silent.waitForRequest());
        state.reset();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    silent.release();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(silent.requests(), 1);
}

TEST_F(FeedbackForm, ButtonOpensTheWebFormInItsOwnLanguage) {
    std::vector<QString> opened;
    ZelkFeedbackDesktop::setUrlOpener([&](const QString& url) { opened.push_back(url); });
    ZelkFeedbackButtonModel model;
    model.setProperty("appName", QStringLiteral("Zelkora"));
    model.setProperty("shortVersion", QStringLiteral("2.1.0"));
    model.setProperty("kind", QStringLiteral("bug"));
    model.setProperty("language", QStringLiteral("tr"));
    EXPECT_EQ(model.label(), QStringLiteral("Geri Bildirim & Fikir Gönder"));
    EXPECT_EQ(model.tooltip(), QStringLiteral("Sizi dinliyoruz — Hata bildir veya fikir paylaş"));
    model.activate();
    ZelkFeedbackDesktop::setUrlOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://halvero.com/tr/geri-bildirim?type=bug&source=desktop_app&os=")))
        << opened[0].toStdString();
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("&app=zelkora&version=2.1.0")));
}

TEST_F(FeedbackForm, ButtonLooksRenderAndTheCompactOneTakesNoFocus) {
    for (const char* style : {"compactIcon", "labeledPill"}) {
        testing::QmlScene scene(QStringLiteral(R"(
import QtQuick
import Zelk.UI
Rectangle {
    color: "#160D33"
    property alias button: button
    ZelkFeedbackButton { id: button; x: 12; y: 12; appName: "Zelkora"; shortVersion: "2.1.0"; language: "en"; style: "%1" }
}
)").arg(QLatin1String(style)),
                                QSize(260, 60));
        ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
        auto* compact = scene.root()->findChild<QQuickItem*>(QStringLiteral("compactIcon"));
        ASSERT_NE(compact, nullptr);
        EXPECT_FALSE(compact->activeFocusOnTab());
        const QImage image = scene.saveScreenshot(QStringLiteral("feedback-button-") + QLatin1String(style));
        // The glass capsule lifts the ground just inside its left edge.
        const auto ground = testing::probe(image, 4, 4);
        const auto glass = testing::probe(image, 15, 20);
        EXPECT_GT(glass.red + glass.green + glass.blue, ground.red + ground.green + ground.blue) << style;
    }
}

// Every control of the form is reached with Tab in reading order, pressed with Space or Return and
// named for assistive technology; the details text follows a mirrored layout.
TEST_F(FeedbackForm, TabReachesEveryControlInReadingOrderAndKeysPressThem) {
    testing::QmlScene scene(QStringLiteral(R"(
import QtQuick
import Zelk.UI
ZelkFeedbackSheet { appName: "Zelkora"; shortVersion: "2.1.0"; buildNumber: "57"; hasClose: true }
)"),
                            QSize(600, 900), {{QStringLiteral("language"), QStringLiteral("en")}});
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    auto* state = scene.root()->property("state").value<ZelkFeedbackSheetState*>();
    ASSERT_NE(state, nullptr);
    auto* root = qobject_cast<QQuickItem*>(scene.root());
    ASSERT_NE(root, nullptr);
    scene.view().requestActivate();
    ASSERT_TRUE(testing::processEventsUntil([&] { return scene.view().isActive(); }));
    std::vector<std::string> order;
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(&scene.view(), Qt::Key_Tab);
        QQuickItem* focused = scene.view().activeFocusItem();
        // A field's inner editor has no name of its own: name it after its control.
        while (focused && focused->objectName().isEmpty() && focused != root) {
            focused = focused->parentItem();
        }
        order.push_back(focused ? focused->objectName().toStdString() : "");
    }
    const std::vector<std::string> reading{"closeButton",  "kind_bug",      "kind_feature", "kind_new_app",
                                           "kind_general", "emailField",    "nameField",    "subjectField",
                                           "messageEditor", "pasteButton",  "chooseButton"};
    std::size_t at = 0;
    for (const std::string& name : reading) {
        const auto found = std::find(order.begin() + static_cast<std::ptrdiff_t>(at), order.end(), name);
        ASSERT_NE(found, order.end()) << name << " is not reached in reading order";
        at = static_cast<std::size_t>(found - order.begin());
    }
    for (const char* name : {"closeButton", "kind_bug", "kind_general"}) {
        auto* control = findVisual(root, QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->property("activeFocusOnTab").toBool() || control->property("focusPolicy").toInt() != 0)
            << name;
        EXPECT_FALSE(accessibleName(control).isEmpty()) << name << " has no accessible name";
    }

    // Space on a kind button chooses it, Return too.
    auto* bug = findVisual(root, QStringLiteral("kind_bug"));
    bug->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.view(), Qt::Key_Space);
    EXPECT_EQ(state->property("kind").toString(), QStringLiteral("bug"));
    findVisual(root, QStringLiteral("kind_general"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.view(), Qt::Key_Return);
    EXPECT_EQ(state->property("kind").toString(), QStringLiteral("general"));
    // Return on the close button asks to close.
    int closes = 0;
    QObject::connect(state, &ZelkFeedbackSheetState::closeRequested, [&closes] { ++closes; });
    findVisual(root, QStringLiteral("closeButton"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.view(), Qt::Key_Return);
    EXPECT_EQ(closes, 1);
}

class FeedbackFormScreens : public FeedbackForm, public ::testing::WithParamInterface<const char*> {};

TEST_P(FeedbackFormScreens, ComposerReceiptAndMirroring) {
    const QString code = QString::fromLatin1(GetParam());
    testing::QmlScene scene(QStringLiteral(R"(
import QtQuick
import Zelk.UI
ZelkFeedbackSheet {
    appName: "Zelkora"
    shortVersion: "2.1.0"
    buildNumber: "57"
    hasClose: true
}
)"),
                            QSize(600, 900), {{QStringLiteral("language"), code}});
    ASSERT_TRUE(scene.isReady()) << scene.errors().toStdString();
    auto* state = scene.root()->property("state").value<ZelkFeedbackSheetState*>();
    ASSERT_NE(state, nullptr);
    state->setClipboardReader([] {
        return std::optional(ZelkFeedbackScreenshot{"A", "a.png", "image/png", pngBytes(QColor(90, 160, 230))});
    });
    state->setProperty("email", QStringLiteral("ada@example.org"));
    state->setProperty("message", QStringLiteral("no at sign"));
    pasteAndWait(*state);
    pasteAndWait(*state);
    state->setProperty("email", QStringLiteral("ada"));
    state->submitFeedback();
    ASSERT_TRUE(waitIdle(*state));
    ASSERT_TRUE(state->hasError());
    scene.saveScreenshot(QStringLiteral("feedback-form-") + code);

    auto* send = scene.root()->findChild<QQuickItem*>(QStringLiteral("sendButton"));
    auto* close = scene.root()->findChild<QQuickItem*>(QStringLiteral("closeButton"));
    auto* banner = scene.root()->findChild<QQuickItem*>(QStringLiteral("errorBanner"));
    ASSERT_TRUE(send && close && banner);
    EXPECT_TRUE(banner->isVisible());
    // The failure is reported in sight: the form has scrolled to its banner.
    auto* scroll = scene.root()->findChild<QQuickItem*>(QStringLiteral("scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(testing::processEventsUntil([&] {
        return scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()))
            .contains(banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height())));
    })) << "the error banner is scrolled out of view";
    auto* title = scene.root()->findChild<QQuickItem*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(),
              code == QStringLiteral("tr") ? QStringLiteral("Sizi dinleyerek programlarımızı sürekli geliştiriyoruz")
                                           : QStringLiteral("We continuously improve our programs by listening to you"));
    const double sendX = send->mapToScene(QPointF(send->width() / 2, 0)).x();
    const double closeX = close->mapToScene(QPointF(close->width() / 2, 0)).x();
    const bool rtl = code == QStringLiteral("ar");
    EXPECT_EQ(sendX < 300, rtl) << "send button at " << sendX;
    EXPECT_EQ(closeX < 300, rtl) << "close button at " << closeX;
    // Texts typed into the form align to the reading side too.
    for (const char* name : {"messageEditor", "emailField", "subjectField"}) {
        auto* field = scene.root()->findChild<QQuickItem*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->property("effectiveHorizontalAlignment").toInt(), rtl ? Qt::AlignRight : Qt::AlignLeft) << name;
    }

    Site site(200, R"({"reference_code":"FB-2026-0042","attachments_count":3})");
    state->setProperty("baseURL", site.root());
    state->setProperty("email", QStringLiteral("ada@example.org"));
    state->setProperty("message", QStringLiteral("The palette opens twice after waking up."));
    state->submitFeedback();
    EXPECT_FALSE(send->isEnabled()) << "Send is disabled while the report travels";
    // Beside "Sending…" a turning ring, not the style's indicator shrunk to a dot.
    auto* spinner = scene.root()->findChild<QQuickItem*>(QStringLiteral("sendingSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_GE(spinner->width(), 12);
    ASSERT_TRUE(waitIdle(*state));
    ASSERT_TRUE(state->hasReceipt()) << state->errorMessage().toStdString();
    EXPECT_TRUE(send->isEnabled());
    auto* receipt = scene.root()->findChild<QQuickItem*>(QStringLiteral("receiptCard"));
    auto* composer = scene.root()->findChild<QQuickItem*>(QStringLiteral("composer"));
    auto* count = scene.root()->findChild<QQuickItem*>(QStringLiteral("attachmentCount"));
    ASSERT_TRUE(receipt && composer && count);
    EXPECT_TRUE(receipt->isVisible());
    EXPECT_FALSE(composer->isVisible());
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("📷 3"));
    scene.saveScreenshot(QStringLiteral("feedback-receipt-") + code);
}

INSTANTIATE_TEST_SUITE_P(Languages, FeedbackFormScreens, ::testing::Values("en", "tr", "ar"));

} // namespace
} // namespace zelk::ui
