#include "ZelkbaseUI/Chrome/ZelkAppActivationDelegate.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Base/NotificationCenter.hpp"
#include "Zelkbase/Logging/ZelkAppLogger.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"

namespace zelk::ui {
namespace {

using zelk::testing::ScopedEnv;
using zelk::testing::TempHome;
using zelk::testing::writeTextFile;

// A private runtime folder, as the session manager makes one.
struct RuntimeFolder {
    std::filesystem::path path;
    std::optional<ScopedEnv> env;
    RuntimeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelk-runtime-XXXXXX").string();
        path = mkdtemp(pattern.data());
        env.emplace("XDG_RUNTIME_DIR", path.string());
    }
    ~RuntimeFolder() { std::filesystem::remove_all(path); }
};

struct ReopenCounter {
    int posts = 0;
    platform::ObserverRegistration registration{
        platform::NotificationCenter::shared(),
        platform::NotificationCenter::shared().addObserver(
            std::string(ZelkAppActivationDelegate::zelkReopenStudioWindow),
            [this](const auto&) { ++posts; })};
};

TEST(ZelkAppActivationDelegate, NamesTheAppByDisplayNameThenNameThenProcess) {
    struct Case {
        const char* info;
        const char* expected;
    };
    for (const Case& c :
         {Case{R"({"CFBundleDisplayName":"Zelkora","CFBundleName":"zelkora-app"})", "Zelkora"},
          Case{R"({"CFBundleDisplayName":"","CFBundleName":"zelkora-app"})", ""},
          Case{R"({"CFBundleDisplayName":7,"CFBundleName":"zelkora-app"})", "zelkora-app"},
          Case{R"({"CFBundleName":["x"]})", "process"}, Case{R"({})", "process"},
          Case{R"([1])", "process"}}) {
        EXPECT_EQ(ZelkAppActivationDelegate::appName(json::Value::parse(c.info), "process"), c.expected)
            << c.info;
    }
    EXPECT_EQ(ZelkAppActivationDelegate::appName(std::nullopt, "process"), "process");
}

TEST(ZelkAppActivationDelegate, ReadsTheOperatingSystemNameFromOsRelease) {
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux "
                               "12 (bookworm)\"\n",
                               "Debian GNU/Linux 12 (bookworm)"},
                          Case{"NAME=Fedora\nVERSION_ID=40\n", "Fedora 40"},
                          Case{"# comment\nNAME='Arch Linux'\n", "Arch Linux"},
                          Case{"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""}, Case{"", "Linux"},
                          Case{"garbage\n=\n", "Linux"}}) {
        EXPECT_EQ(ZelkAppActivationDelegate::operatingSystemName(c.text), c.expected) << c.text;
    }
}

TEST(ZelkAppActivationDelegate, LogsTheLaunchWithVersionAndOperatingSystem) {
    TempHome home;
    const std::filesystem::path plist =
        writeTextFile(home.path() / "Bundle/Contents/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleName</key><string>Zelkora Launch Test</string>
<key>CFBundleShortVersionString</key><string>2.3.4</string>
<key>CFBundleVersion</key><string>77</string>
</dict></plist>
)");
    const std::filesystem::path bare = home.path() / "Bare/Contents/Info.plist";
    ZelkAppActivationDelegate delegate;
    delegate.applicationDidFinishLaunching(ZelkBundle(plist, home.path() / "Bundle/Contents/Resources"));
    delegate.applicationDidFinishLaunching(ZelkBundle(bare, home.path() / "Bare/Contents/Resources"));

    const std::string os = ZelkAppActivationDelegate::currentOperatingSystemName();
    const std::string process = QCoreApplication::applicationName().toStdString();
    for (const auto& [name, message] :
         {std::pair{std::string("Zelkora Launch Test"),
                    "Zelkora Launch Test v2.3.4 (77) launched (" + os + ")"},
          std::pair{process, process + " v1.0.0 (100) launched (" + os + ")"}}) {
        const auto entries = ZelkAppLogger::shared(name).recentEntries(10, ZelkLogLevel::debug);
        ASSERT_EQ(entries.size(), 1u) << name;
        EXPECT_EQ(entries[0].message, message);
        EXPECT_EQ(entries[0].category, "lifecycle");
        EXPECT_EQ(entries[0].level, ZelkLogLevel::info);
    }
}

// The launch fronts the main window a moment after the loop runs; one the user closed or
// minimized in that moment is left as it is, and one still up is fronted.
TEST(ZelkAppActivationDelegate, TheLaunchFrontsOnlyAMainWindowStillUp) {
    TempHome home;
    const ZelkBundle bundle(home.path() / "Bare/Contents/Info.plist", home.path() / "Bare/Contents/Resources");
    struct Case {
        const char* what;
        std::function<void(QWindow&)> meanwhile;
        bool visible;
        QWindow::Visibility visibility;
    };
    const std::vector<Case> cases{
        {"closed", [](QWindow& window) { window.hide(); }, false, QWindow::Hidden},
        {"minimized", [](QWindow& window) { window.showMinimized(); }, true, QWindow::Minimized},
        {"left up", [](QWindow&) {}, true, QWindow::Windowed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickWindow studio;
        studio.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return studio.visibility() == QWindow::Windowed; }, 2000));
        ZelkAppActivationDelegate delegate;
        delegate.applicationDidFinishLaunching(bundle);
        c.meanwhile(studio);
        // Well past the fronting's moment.
        QTest::qWait(400);
        EXPECT_EQ(studio.isVisible(), c.visible);
        EXPECT_EQ(studio.visibility(), c.visibility);
    }
}

TEST(ZelkAppActivationDelegate, ReopenWithoutAVisibleWindowOnlyPostsTheNotification) {
    ReopenCounter counter;
    QQuickWindow studio;
    ZelkAppActivationDelegate delegate;
    EXPECT_FALSE(ZelkAppActivationDelegate::hasVisibleWindows());
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_EQ(counter.posts, 1);
    EXPECT_FALSE(studio.isVisible());
}

TEST(ZelkAppActivationDelegate, ReopenWithAVisibleWindowFrontsTheMainWindowAndSkipsPanels) {
    ReopenCounter counter;
    QQuickWindow panel;
    panel.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    QQuickWindow studio;
    studio.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio.visibility() == QWindow::Minimized; }, 2000));
    ZelkAppActivationDelegate delegate;
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(counter.posts, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return studio.visibility() == QWindow::Windowed; }, 2000));
    EXPECT_FALSE(panel.isVisible());
}

TEST(ZelkAppActivationDelegate, BringingToFrontWithOnlyAPanelDoesNothing) {
    QQuickWindow panel;
    panel.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    ZelkAppActivationDelegate::bringStudioWindowToFront();
    EXPECT_FALSE(panel.isVisible());
}

// A client of the instance socket that sends `bytes` and hangs up.
void sendToSocket(const QString& path, const QByteArray& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = path.toLocal8Bit();
    std::copy(native.begin(), native.end(), address.sun_path);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::send(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL), bytes.size());
    ::close(fd);
}

TEST(ZelkAppActivationDelegate, ASecondInstanceAsksTheFirstToReopenAndStepsAside) {
    RuntimeFolder runtime;
    ReopenCounter counter;
    const QString path = ZelkAppActivationDelegate::socketPath(QStringLiteral("com.halvero.zelkora.test"));
    auto first = std::make_unique<ZelkAppActivationDelegate>();
    ASSERT_TRUE(first->claimSingleInstance(QStringLiteral("com.halvero.zelkora.test")));
    QSignalSpy reopened(first.get(), &ZelkAppActivationDelegate::reopenRequested);
    EXPECT_EQ(std::filesystem::status(path.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Anything but the one message, whole or cut short, asks for nothing.
    for (const QByteArray& other : {QByteArrayLiteral("hello\n"), QByteArrayLiteral("reop"), QByteArrayLiteral("reopen now\n")}) {
        sendToSocket(path, other);
    }
    QTest::qWait(200);
    EXPECT_EQ(reopened.count(), 0);

    ZelkAppActivationDelegate second;
    EXPECT_FALSE(second.claimSingleInstance(QStringLiteral("com.halvero.zelkora.test")));
    ASSERT_TRUE(reopened.wait(5000));
    EXPECT_EQ(reopened.count(), 1);
    // No window is visible here, so the app is asked to open one.
    EXPECT_EQ(counter.posts, 1);

    // Another app's slot is its own.
    ZelkAppActivationDelegate other;
    EXPECT_TRUE(other.claimSingleInstance(QStringLiteral("com.halvero.other.test")));

    // The slot's socket goes with the instance.
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(path.toStdString()));
}

TEST(ZelkAppActivationDelegate, ASocketLeftByACrashedInstanceIsTakenOver) {
    RuntimeFolder runtime;
    const QString path = ZelkAppActivationDelegate::socketPath(QStringLiteral("com.halvero.crashed"));
    ASSERT_FALSE(path.isEmpty());
    // A bound socket nobody listens on any more.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = path.toLocal8Bit();
    std::copy(native.begin(), native.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(native.toStdString()));

    ZelkAppActivationDelegate delegate;
    EXPECT_TRUE(delegate.claimSingleInstance(QStringLiteral("com.halvero.crashed")));
}

TEST(ZelkAppActivationDelegate, TheSocketStaysInThePrivateFolderWhateverTheName) {
    RuntimeFolder runtime;
    const std::filesystem::path path =
        ZelkAppActivationDelegate::socketPath(QStringLiteral("../../etc/evil name")).toStdString();
    EXPECT_EQ(path.parent_path(), runtime.path);

    // A runtime folder that others may enter is not used.
    const std::filesystem::path temporary = runtime.path / "tmp";
    std::filesystem::create_directory(temporary);
    ScopedEnv tmpdir("TMPDIR", temporary.string());
    std::filesystem::permissions(runtime.path, std::filesystem::perms::all);
    const std::filesystem::path fallback =
        ZelkAppActivationDelegate::socketPath(QStringLiteral("x")).toStdString();
    EXPECT_EQ(fallback.parent_path().parent_path(), temporary);
    EXPECT_EQ(std::filesystem::status(fallback.parent_path()).permissions(),
              std::filesystem::perms::owner_all);
}

} // namespace
} // namespace zelk::ui
