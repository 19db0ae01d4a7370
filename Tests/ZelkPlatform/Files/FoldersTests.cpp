#include "ZelkPlatform/Files/Folders.hpp"

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;
using zelk::testing::ScopedEnv;
using zelk::testing::TempHome;

TEST(Folders, FollowXdgVariablesAndIgnoreEmptyOrRelativeOnes) {
    TempHome home;
    EXPECT_EQ(applicationSupportDirectory(), home.dataHome());
    EXPECT_EQ(configDirectory(), home.configHome());
    EXPECT_EQ(cachesDirectory(), home.cacheHome());
    EXPECT_EQ(familyDirectory(), home.dataHome() / "Halvero");
    for (const char* ignored : {"", "relative/path"}) {
        ScopedEnv data("XDG_DATA_HOME", ignored);
        ScopedEnv config("XDG_CONFIG_HOME", ignored);
        ScopedEnv cache("XDG_CACHE_HOME", ignored);
        EXPECT_EQ(applicationSupportDirectory(), home.path() / ".local/share");
        EXPECT_EQ(configDirectory(), home.path() / ".config");
        EXPECT_EQ(cachesDirectory(), home.path() / ".cache");
    }
}

TEST(Folders, ReadTheEnvironmentOnEveryCall) {
    TempHome first;
    const fs::path before = applicationSupportDirectory();
    {
        TempHome second;
        EXPECT_EQ(applicationSupportDirectory(), second.dataHome());
        EXPECT_EQ(homeDirectory(), second.path());
    }
    EXPECT_EQ(applicationSupportDirectory(), before);
}

TEST(Folders, DataDirectoriesKeepOnlyAbsolutePieces) {
    TempHome home;
    {
        ScopedEnv dirs("XDG_DATA_DIRS", "/opt/share::relative:/usr/share");
        EXPECT_EQ(dataDirectories(), (std::vector<fs::path>{"/opt/share", "/usr/share"}));
    }
    for (const char* unusable : {"", "relative:also"}) {
        ScopedEnv dirs("XDG_DATA_DIRS", unusable);
        EXPECT_EQ(dataDirectories(), (std::vector<fs::path>{"/usr/local/share", "/usr/share"}));
    }
}

TEST(Folders, TemporaryDirectoryFallsBackToTmp) {
    {
        ScopedEnv tmp("TMPDIR", "/var/tmp/x");
        EXPECT_EQ(temporaryDirectory(), fs::path("/var/tmp/x"));
    }
    ScopedEnv tmp("TMPDIR", std::nullopt);
    EXPECT_EQ(temporaryDirectory(), fs::path("/tmp"));
}

TEST(Folders, UserDirectoriesComeFromUserDirsFile) {
    TempHome home;
    EXPECT_EQ(userDirectory("DOWNLOAD"), home.path() / "Downloads");
    zelk::testing::writeTextFile(home.configHome() / "user-dirs.dirs",
                                 "# written by xdg-user-dirs-update\n"
                                 "XDG_DOWNLOAD_DIR=\"$HOME/İndirilenler\"\n"
                                 "XDG_MUSIC_DIR=\"/srv/music\"\n"
                                 "XDG_DESKTOP_DIR=\"$HOME/\"\n"
                                 "XDG_VIDEOS_DIR=\"$HOME/My \\\"Films\\\"\"\n"
                                 "XDG_PICTURES_DIR=relative\n"
                                 "#XDG_DOCUMENTS_DIR=\"$HOME/Hidden\"\n");
    EXPECT_EQ(userDirectory("DOWNLOAD"), home.path() / "İndirilenler");
    EXPECT_EQ(userDirectory("MUSIC"), fs::path("/srv/music"));
    EXPECT_EQ(userDirectory("DESKTOP"), home.path());
    EXPECT_EQ(userDirectory("VIDEOS"), home.path() / "My \"Films\"");
    EXPECT_EQ(userDirectory("PICTURES"), home.path() / "Pictures");
    EXPECT_EQ(userDirectory("DOCUMENTS"), home.path() / "Documents");
    EXPECT_EQ(userDirectory("PUBLICSHARE"), home.path() / "Public");
}

TEST(Folders, ExecutableAndResources) {
    TempHome home;
    const fs::path exe = executablePath();
    EXPECT_TRUE(exe.is_absolute());
    EXPECT_EQ(exe.filename(), "ZelkPlatformTests");
    EXPECT_EQ(resourcesDirectory(), exe.parent_path().parent_path() / "share/zelkora");
    {
        ScopedEnv blank("ZELKORA_RESOURCES_DIR", "  ");
        EXPECT_EQ(resourcesDirectory(), exe.parent_path().parent_path() / "share/zelkora");
    }
    ScopedEnv set("ZELKORA_RESOURCES_DIR", "/opt/zelkora/res");
    EXPECT_EQ(resourcesDirectory(), fs::path("/opt/zelkora/res"));
    // The Info.plist stays the program's own: only the resources move with the variable.
    EXPECT_EQ(infoPlistPath(), exe.parent_path().parent_path() / "share/zelkora/Info.plist");
}

TEST(Folders, EnsureDirectoryCreatesParentsAndReportsFailure) {
    TempHome home;
    EXPECT_TRUE(ensureDirectory(home.path() / "x/y/z"));
    EXPECT_TRUE(fs::is_directory(home.path() / "x/y/z"));
    zelk::testing::writeTextFile(home.path() / "file", "");
    EXPECT_FALSE(ensureDirectory(home.path() / "file/sub"));
}

TEST(Folders, ExpandingTildeTouchesOnlyALeadingHomeMark) {
    ScopedEnv home("HOME", "/home/ada");
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"~", "/home/ada"},
        {"~/Backups/zelkora.json", "/home/ada/Backups/zelkora.json"},
        {"~ada/x", "~ada/x"},
        {"notes/~/x", "notes/~/x"},
        {"/abs/~", "/abs/~"},
        {"", ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(expandingTilde(row.text), fs::path(row.expected)) << row.text;
    }
}

} // namespace
} // namespace zelk::platform
