#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "Zelkbase/Permissions/ZelkLaunchAtLogin.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using zelk::testing::readTextFile;
using zelk::testing::writeTextFile;

class LaunchAtLoginTest : public ::testing::Test {
  protected:
    LaunchAtLoginTest() : previousDomain_(platform::UserDefaults::standard().domain()) {
        platform::UserDefaults::setStandardDomain("com.halvero.login-tests");
    }
    ~LaunchAtLoginTest() override { platform::UserDefaults::setStandardDomain(previousDomain_); }

    fs::path entry() const { return home.configHome() / "autostart/com.halvero.login-tests.desktop"; }

    zelk::testing::TempHome home;

  private:
    std::string previousDomain_;
};

TEST_F(LaunchAtLoginTest, EnablingWritesTheAutostartEntryAndDisablingRemovesIt) {
    EXPECT_FALSE(ZelkLaunchAtLogin::isEnabled());
    EXPECT_EQ(ZelkLaunchAtLogin::autostartEntryPath(), entry());

    ASSERT_TRUE(ZelkLaunchAtLogin::setEnabled(true));
    const std::string text = readTextFile(entry());
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n")) << text;
    // The running program by its absolute path, wherever it was started from.
    const std::string program = platform::executablePath().string();
    ASSERT_TRUE(fs::path(program).is_absolute());
    EXPECT_NE(text.find("\nExec=\"" + program + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTryExec=" + program + "\n"), std::string::npos) << text;
    EXPECT_TRUE(ZelkLaunchAtLogin::isEnabled());
    ASSERT_TRUE(ZelkLaunchAtLogin::setEnabled(true)); // idempotent

    ASSERT_TRUE(ZelkLaunchAtLogin::setEnabled(false));
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_FALSE(ZelkLaunchAtLogin::isEnabled());
    EXPECT_TRUE(ZelkLaunchAtLogin::setEnabled(false)) << "an absent entry is already off";
}

TEST_F(LaunchAtLoginTest, TurningOffLeavesAnEntryThisAppDidNotWrite) {
    const std::string foreign[] = {
        // The installed desktop entry, copied by a desktop's start-up settings.
        "[Desktop Entry]\nType=Application\nName=Zelkora\nExec=/usr/bin/Zelkora\n",
        // Another app's login item under this name.
        "[Desktop Entry]\nExec=x\nX-Halvero-Login-Item=com.halvero.other\n",
        // The mark outside the main group does not count.
        "[Desktop Entry]\nExec=x\n[Desktop Action a]\nX-Halvero-Login-Item=com.halvero.login-tests\n",
    };
    for (const std::string& content : foreign) {
        writeTextFile(entry(), content);
        const auto disabled = ZelkLaunchAtLogin::setEnabled(false);
        ASSERT_FALSE(disabled) << content;
        EXPECT_EQ(disabled.error().cause(), entry().string() + " was not written by this app and is left as it is");
        EXPECT_EQ(readTextFile(entry()), content);
        EXPECT_TRUE(ZelkLaunchAtLogin::isEnabled()) << content;
    }

    // Turning it on replaces the entry with this app's own, which it then removes again.
    ASSERT_TRUE(ZelkLaunchAtLogin::setEnabled(true));
    ASSERT_TRUE(ZelkLaunchAtLogin::setEnabled(false));
    EXPECT_FALSE(fs::exists(entry()));
}

TEST_F(LaunchAtLoginTest, EntriesTheDesktopSkipsReadAsOff) {
    struct Row {
        const char* content;
        bool enabled;
    };
    const Row rows[] = {
        {"[Desktop Entry]\nType=Application\nExec=x\n", true},
        {"[Desktop Entry]\nExec=x\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled = false\n", false},
        {"[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n", true},
        {"garbage without a group\n", false},
    };
    for (const Row& row : rows) {
        writeTextFile(entry(), row.content);
        EXPECT_EQ(ZelkLaunchAtLogin::isEnabled(), row.enabled) << row.content;
    }
}

TEST_F(LaunchAtLoginTest, FailuresAreReportedWithTheirCause) {
    writeTextFile(home.configHome() / "autostart", "a file where the folder belongs");
    const auto enabled = ZelkLaunchAtLogin::setEnabled(true);
    ASSERT_FALSE(enabled);
    EXPECT_TRUE(
        enabled.error().description(ZelkLanguage::en).starts_with("Cannot turn on launch at login: "));
    EXPECT_NE(enabled.error().cause().find(entry().parent_path().string()), std::string::npos)
        << enabled.error().cause();
    EXPECT_TRUE(enabled.error().description(ZelkLanguage::tr).starts_with("Girişte başlatma açılamıyor: "));
    EXPECT_FALSE(ZelkLaunchAtLogin::isEnabled());

    fs::remove(home.configHome() / "autostart");
    fs::create_directories(entry()); // a folder where the entry belongs is neither read nor removed
    const auto disabled = ZelkLaunchAtLogin::setEnabled(false);
    ASSERT_FALSE(disabled);
    EXPECT_TRUE(disabled.error().description(ZelkLanguage::en).starts_with("Cannot turn off launch at login: "));
    EXPECT_NE(disabled.error().cause().find(entry().string()), std::string::npos) << disabled.error().cause();
    EXPECT_TRUE(fs::is_directory(entry()));
}

TEST_F(LaunchAtLoginTest, AnAppIdThatCannotNameAFileIsRefused) {
    platform::UserDefaults::setStandardDomain("../escape");
    EXPECT_FALSE(ZelkLaunchAtLogin::autostartEntryPath());
    EXPECT_FALSE(ZelkLaunchAtLogin::setEnabled(true));
    EXPECT_FALSE(ZelkLaunchAtLogin::isEnabled());
    EXPECT_FALSE(fs::exists(home.configHome() / "escape.desktop"));
}

} // namespace
} // namespace zelk
