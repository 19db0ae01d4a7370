#include "ZelkPlatform/Files/FileIO.hpp"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;
using zelk::testing::TempHome;

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(AtomicWrite, ReplacesContentAndLeavesNoTemporaryFile) {
    TempHome home;
    const fs::path file = home.path() / "state.json";
    ASSERT_TRUE(writeFileAtomically(file, "first version, longer than the second"));
    ASSERT_TRUE(writeFileAtomically(file, "second"));
    EXPECT_EQ(readFile(file).value(), "second");
    EXPECT_EQ(namesIn(home.path()), (std::vector<std::string>{".cache", ".config", ".local", "state.json"}));
}

TEST(AtomicWrite, AppliesTheModeToTheNewFile) {
    TempHome home;
    const fs::path file = home.path() / "secret";
    ASSERT_TRUE(writeFileAtomically(file, "a", 0644));
    EXPECT_EQ(modeOf(file), 0644u);
    ASSERT_TRUE(writeFileAtomically(file, "b", 0600));
    EXPECT_EQ(modeOf(file), 0600u);
    ASSERT_TRUE(writeFileAtomically(home.path() / "other", "c", 0640));
    EXPECT_EQ(modeOf(home.path() / "other"), 0640u);
}

TEST(AtomicWrite, CreatesMissingFolders) {
    TempHome home;
    const fs::path file = home.path() / "a/b/c/file.txt";
    ASSERT_TRUE(writeFileAtomically(file, "deep"));
    EXPECT_EQ(readFile(file).value(), "deep");
}

TEST(AtomicWrite, FolderThatIsAFileGivesAnErrorNamingThePath) {
    TempHome home;
    zelk::testing::writeTextFile(home.path() / "blocker", "x");
    const fs::path file = home.path() / "blocker/inner/file.json";
    auto result = writeFileAtomically(file, "data");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ENOTDIR);
    EXPECT_NE(result.error().message.find((home.path() / "blocker").string()), std::string::npos)
        << result.error().message;
    EXPECT_NE(result.error().message.find("Not a directory"), std::string::npos) << result.error().message;
}

TEST(AtomicWrite, UnwritableFolderGivesAnErrorNamingThePath) {
    TempHome home;
    // Root writes into any read-only folder, but sysfs refuses new files even to root.
    const bool root = ::geteuid() == 0;
    const fs::path dir = root ? fs::path("/sys") : home.path() / "locked";
    if (!root) {
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const fs::path file = dir / "zelk-unwritable-test.json";
    auto result = writeFileAtomically(file, "data");
    if (!root) {
        fs::permissions(dir, fs::perms::owner_all);
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, EACCES);
    EXPECT_NE(result.error().message.find(file.string() + ": Permission denied"), std::string::npos)
        << result.error().message;
    EXPECT_FALSE(fs::exists(file));
}

TEST(AtomicWrite, FailedRenameRemovesTheTemporaryFile) {
    TempHome home;
    const fs::path target = home.path() / "dir";
    fs::create_directories(target / "inside");
    auto result = writeFileAtomically(target, "data");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("cannot replace " + target.string()), std::string::npos)
        << result.error().message;
    EXPECT_EQ(namesIn(home.path()), (std::vector<std::string>{".cache", ".config", ".local", "dir"}));
}

TEST(ReadFile, MissingFileFailsWithEnoentAndThePath) {
    TempHome home;
    auto result = readFile(home.path() / "absent.json");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ENOENT);
    EXPECT_EQ(result.error().message,
              "cannot open " + (home.path() / "absent.json").string() + ": No such file or directory");
}

TEST(ReadFile, ReadsBinaryContentLargerThanOneChunk) {
    TempHome home;
    std::string content(200000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 7);
    }
    ASSERT_TRUE(writeFileAtomically(home.path() / "blob", content));
    EXPECT_EQ(readFile(home.path() / "blob").value(), content);
}

TEST(ReadFile, ChunkedReadingStopsWhenAsked) {
    TempHome home;
    ASSERT_TRUE(writeFileAtomically(home.path() / "blob", std::string(300000, 'x')));
    std::size_t chunks = 0, bytes = 0;
    ASSERT_TRUE(readFileInChunks(home.path() / "blob", [&](std::string_view piece) {
        bytes += piece.size();
        return ++chunks < 2;
    }));
    EXPECT_EQ(chunks, 2u);
    EXPECT_LT(bytes, 300000u);
    EXPECT_EQ(readFileInChunks(home.path() / "none", [](std::string_view) { return true; }).error().code,
              ENOENT);
}

TEST(AppendToFile, CreatesThenAppends) {
    TempHome home;
    const fs::path file = home.path() / "logs/app.log";
    ASSERT_TRUE(appendToFile(file, "one\n", 0600));
    ASSERT_TRUE(appendToFile(file, "two\n"));
    EXPECT_EQ(readFile(file).value(), "one\ntwo\n");
    EXPECT_EQ(modeOf(file), 0600u);
}

} // namespace
} // namespace zelk::platform
