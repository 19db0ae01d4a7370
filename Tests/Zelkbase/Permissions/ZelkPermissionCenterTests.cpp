#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using Kind = ZelkSystemPermissionKind;
using Status = ZelkCodeSignatureStatus;
using zelk::testing::TempHome;
namespace center = ZelkPermissionCenter;

TEST(ZelkSystemPermissionKind, NineKindsInOrderWithTheirLinks) {
    EXPECT_EQ(Kind::allCases()[3], Kind::fullDiskAccess);
    for (Kind kind : Kind::allCases()) {
        EXPECT_EQ(kind.id(), kind.rawValue());
        ASSERT_TRUE(kind.settingsURL()) << kind.rawValue();
        EXPECT_FALSE(kind.settingsPanel().empty());
    }
    EXPECT_EQ(Kind(Kind::accessibility).settingsURL(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    EXPECT_EQ(Kind(Kind::screenRecording).settingsURL(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");
    EXPECT_EQ(Kind(Kind::fullDiskAccess).settingsURL(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
    EXPECT_EQ(Kind(Kind::localNetwork).settingsURL(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_LocalNetwork");
}

TEST(ZelkPermissionCenter, ClassifiesDesignatedRequirements) {
    struct Row {
        std::string text;
        Status expected;
    };
    const std::string leaf = "identifier \"com.halvero.zelkora\" and Certificate Leaf[subject.CN] = \"X\"";
    const Row rows[] = {
        {"  " + leaf + "\n\t", Status::makeStableCertificate(leaf)},
        {"anchor apple generic", Status::makeStableCertificate("anchor apple generic")},
        {"CERTIFICATE ROOT = H\"abc\"", Status::makeStableCertificate("CERTIFICATE ROOT = H\"abc\"")},
        {" cdhash H\"0123\" ", Status::makeAdHocCDHash("cdhash H\"0123\"")},
        {"cdhash H\"01\" or certificate leaf = H\"02\"",
         Status::makeStableCertificate("cdhash H\"01\" or certificate leaf = H\"02\"")},
        {"identifier \"x\"", Status::makeUnknown()},
        {" \n\t ", Status::makeUnknown()},
        {"", Status::makeUnknown()},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(center::classifyCodeRequirement(row.text), row.expected) << row.text;
    }
}

TEST(ZelkCodeSignatureStatus, SummaryAndStability) {
    EXPECT_EQ(Status::makeUnsigned().requirementSummary(), "unsigned");
    EXPECT_EQ(Status::makeUnknown().requirementSummary(), "unknown");
    EXPECT_EQ(Status::makeAdHocCDHash("cdhash H\"1\"").requirementSummary(), "cdhash H\"1\"");
    EXPECT_FALSE(Status::makeAdHocCDHash("cdhash H\"1\"").isStableForTCC());
    EXPECT_TRUE(Status::makeStableCertificate("anchor apple").isStableForTCC());
    EXPECT_FALSE(Status::makeUnsigned().isStableForTCC());
    EXPECT_NE(Status::makeAdHocCDHash("a"), Status::makeAdHocCDHash("b"));
}

TEST(ZelkPermissionCenter, BundlesAreUnsignedAndMissingOnesUnknown) {
    const TempHome home;
    const fs::path bundle = home.path() / "Applications/Tool.app";
    fs::create_directories(bundle / "Contents");
    EXPECT_EQ(center::codeSignatureStatus(bundle), Status::makeUnsigned());
    EXPECT_EQ(center::codeSignatureStatus(home.path() / "Missing.app"), Status::makeUnknown());
}

TEST(ZelkPermissionCenter, FullDiskAccessProbeOpensAnyOfItsProbes) {
    struct Row {
        const char* what;
        void (*plant)(const fs::path& home);
        bool granted;
    };
    const Row rows[] = {
        {"nothing", [](const fs::path&) {}, false},
        {"Safari bookmarks",
         [](const fs::path& h) { zelk::testing::writeTextFile(h / "Library/Safari/Bookmarks.plist", "x"); },
         true},
        {"Messages database",
         [](const fs::path& h) { zelk::testing::writeTextFile(h / "Library/Messages/chat.db", "x"); }, true},
        {"Mail folder", [](const fs::path& h) { fs::create_directories(h / "Library/Mail"); }, true},
        {"Trash folder", [](const fs::path& h) { fs::create_directories(h / ".Trash"); }, true},
        {"Trash as a file", [](const fs::path& h) { zelk::testing::writeTextFile(h / ".Trash", "x"); },
         false},
        {"Mail as a file", [](const fs::path& h) { zelk::testing::writeTextFile(h / "Library/Mail", "x"); },
         false},
        {"other Library files",
         [](const fs::path& h) { zelk::testing::writeTextFile(h / "Library/Safari/History.db", "x"); },
         false},
    };
    for (const Row& row : rows) {
        const TempHome home;
        row.plant(home.path());
        EXPECT_EQ(center::isFullDiskAccessGranted(home.path().string() + "/", false), row.granted)
            << row.what;
        EXPECT_EQ(center::isFullDiskAccessGranted("~", false), row.granted) << row.what;
    }
}

// Waits for a condition with a deadline instead of sleeping a fixed time.
template <typename Condition> bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(ZelkPermissionCenter, OpensThePermissionsPanelInTheSettingsProgram) {
    const TempHome home;
    const fs::path bin = home.path() / "bin";
    const fs::path recorded = home.path() / "arguments";
    const fs::path program = zelk::testing::writeTextFile(
        bin / "gnome-control-center", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + recorded.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    const zelk::testing::ScopedEnv path("PATH", bin.string());

    ASSERT_TRUE(center::openSystemSettings(Kind::camera));
    EXPECT_TRUE(eventually(
        [&] { return fs::exists(recorded) && zelk::testing::readTextFile(recorded) == "camera|"; }));
    fs::remove(recorded);
    ASSERT_TRUE(center::openSystemSettings(Kind::accessibility));
    EXPECT_TRUE(eventually([&] {
        return fs::exists(recorded) && zelk::testing::readTextFile(recorded) == "universal-access|";
    }));
}

TEST(ZelkPermissionCenter, OpeningSettingsWithoutTheSettingsProgramFailsClearly) {
    const TempHome home;
    const zelk::testing::ScopedEnv path("PATH", (home.path() / "empty").string());
    const auto opened = center::openSystemSettings(Kind::microphone);
    ASSERT_FALSE(opened);
    EXPECT_EQ(
        opened.error().description(ZelkLanguage::en),
        "Cannot open the settings pane (microphone): no settings program found (gnome-control-center is not "
        "installed)");
    EXPECT_EQ(opened.error().description(ZelkLanguage::tr),
              "Ayarlar bölmesi açılamıyor (microphone): ayar programı bulunamadı (gnome-control-center "
              "kurulu değil)");
}

} // namespace
} // namespace zelk
