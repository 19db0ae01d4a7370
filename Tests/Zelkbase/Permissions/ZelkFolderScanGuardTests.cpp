#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"

namespace zelk {
namespace {

using Category = ZelkProtectedFolderCategory;
namespace center = ZelkPermissionCenter;

const std::string H = "/home/ada";

TEST(ZelkPermissionCenter, NormalizedPathResolvesTildeDotsAndSlashes) {
    const zelk::testing::TempHome home;
    const std::string h = home.path().string();
    EXPECT_EQ(center::normalizedPath("~/Documents/../Desktop/"), h + "/Desktop");
    EXPECT_EQ(center::normalizedPath("~"), h);
    EXPECT_EQ(center::normalizedPath("/"), "/");
    EXPECT_EQ(center::normalizedPath("//a//./b/"), "/a/b");
    EXPECT_EQ(center::normalizedPath("/a/b/../../.."), "/");
    EXPECT_EQ(center::normalizedPath("/a/~b"), "/a/~b");
}

TEST(ZelkPermissionCenter, ClassifiesProtectedFolders) {
    struct Row {
        std::string path;
        std::optional<Category> expected;
    };
    const Row rows[] = {
        {H + "/Desktop/notes.txt", Category::desktop},
        {H + "/Desktop", Category::desktop},
        {H + "/DesktopOld", std::nullopt}, // the folder name must end at a slash
        {H + "/Documents/a/b", Category::documents},
        {H + "/Downloads/", Category::downloads},
        {H + "/Desktop/Trip.PhotosLibrary/originals", Category::photosLibrary},
        {"/Volumes/x/Pics.photoslibrary", Category::photosLibrary},
        {H + "/Music/Music/Music Library.musiclibrary", Category::mediaLibrary},
        {H + "/Movies/TV.tvlibrary/x", Category::mediaLibrary},
        {H + "/Library/Mail/V10", Category::libraryAppData},
        {H + "/Library/Application Support/AddressBook", Category::libraryAppData},
        {H + "/Library/Application Support/Other", std::nullopt},
        {H + "/Library/Caches", std::nullopt},
        {H + "/Library", std::nullopt},
        {H + "/library/mail", std::nullopt}, // folder names keep their letter case
        {H + "/.Trash", std::nullopt},
        {"/Applications", std::nullopt},
        {H + "/Pictures/../Documents/x", Category::documents},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(center::classifyProtectedFolder(row.path, H + "/"), row.expected) << row.path;
    }
}

TEST(ZelkPermissionCenter, ClassifiesTildePathsAgainstATildeHome) {
    const zelk::testing::TempHome home;
    EXPECT_EQ(center::classifyProtectedFolder("~/Documents", "~"), Category::documents);
    EXPECT_EQ(center::classifyProtectedFolder(home.path().string() + "/Downloads/x", "~/"),
              Category::downloads);
}

TEST(ZelkPermissionCenter, FolderWalkerSkipsProtectedPlacesBelowItsRoot) {
    struct Row {
        std::string root;
        std::string path;
        bool skipped;
    };
    const Row rows[] = {
        {H, H + "/Desktop", true},
        {H, H + "/Documents", true},
        {H, H + "/Downloads", true},
        {H, H + "/.Trash", true},
        {H, H + "/Library", true},
        {H, H + "/Pictures", false},
        {H, H + "/Pictures/Photos Library.photoslibrary", true},
        {H, H + "/Music/iTunes.MusicLibrary", true},
        {H, H + "/Desktop/project", false}, // only the four exact folders are tested
        {"/home", H + "/Desktop", true},
        {"/", H + "/Documents", true},
        {"/", H + "/Library", true},
        {"/", "/usr", false},
        {H + "/Desktop", H + "/Desktop", false},
        {H + "/Desktop", H + "/Desktop/a", false},
        {H + "/Desktop", H, false}, // it leads to the root
        {H + "/Library", H + "/Library/Mail", true},
        {H + "/Library", H + "/Library/Group Containers", true},
        {H + "/Library", H + "/Library/Caches", false},
        {H + "/Library/Mail", H + "/Library/Mail/V10", false},
        {H + "/Library/Mail", H + "/Library", false},
        {H + "/Library/Caches", H + "/Library/Mail", true},
        {H + "/Pictures", H + "/Pictures/x.photoslibrary", true},
        {H + "/Pictures/x.photoslibrary", H + "/Pictures/x.photoslibrary", false},
        // Trailing slashes and ".." parts change nothing.
        {H + "/", H + "/Desktop/", true},
        {H + "/Pictures/..", H + "/Documents/x/..", true},
        {H + "/Library/Mail/", H + "/Library/./Mail", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(center::shouldSkipSubdirectoryToAvoidTCCPrompts(row.path, row.root, false, H), row.skipped)
            << "root " << row.root << ", path " << row.path;
        EXPECT_FALSE(center::shouldSkipSubdirectoryToAvoidTCCPrompts(row.path, row.root, true, H))
            << row.path;
    }
}

} // namespace
} // namespace zelk
