#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"

namespace zelk {
namespace {
namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempHome;

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

std::vector<std::string> leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".tmp")) {
            names.push_back(name);
        }
    }
    return names;
}

json::Value fileMap(const fs::path& file) {
    auto bytes = platform::readFile(file);
    EXPECT_TRUE(bytes) << file;
    return json::parse(bytes.value_or("")).value_or(json::Value());
}

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

struct TokenFileTest : ::testing::Test {
    TempHome home;
    ScopedEnv noApi{"HALVERO_API_URL", std::nullopt};
    ScopedEnv noDir{"HALVERO_ACCOUNT_DIR", std::nullopt};
    ScopedEnv noMaviDir{"ZELKMAVI_ACCOUNT_DIR", std::nullopt};
};

TEST_F(TokenFileTest, EnvironmentDecidesTheFolderInOrder) {
    const fs::path support = home.dataHome();
    {
        ZelkCreditsAccountManager manager;
        EXPECT_EQ(manager.primaryAccountFile(), support / "Halvero/account.json");
        EXPECT_EQ(manager.legacyMaviAccountFile(), support / "com.zelkMavi.zelkMavi/account.json");
    }
    {
        // A blank first variable means the default places, not the second variable.
        ScopedEnv blank("HALVERO_ACCOUNT_DIR", " \n");
        ScopedEnv mavi("ZELKMAVI_ACCOUNT_DIR", (home.path() / "mavi").string());
        ZelkCreditsAccountManager manager;
        EXPECT_EQ(manager.primaryAccountFile(), support / "Halvero/account.json");
    }
    {
        ScopedEnv mavi("ZELKMAVI_ACCOUNT_DIR", (home.path() / "mavi").string());
        ZelkCreditsAccountManager manager;
        EXPECT_EQ(manager.primaryAccountFile(), home.path() / "mavi/account.json");
        EXPECT_FALSE(manager.legacyMaviAccountFile());
    }
    {
        const std::string spaced = (home.path() / " spaced ").string();
        ScopedEnv dir("HALVERO_ACCOUNT_DIR", spaced);
        ZelkCreditsAccountManager manager;
        EXPECT_EQ(manager.primaryAccountFile(), fs::path(spaced) / "account.json");
        ASSERT_TRUE(manager.saveToken("tok"));
        // One file only when the folder came from the environment.
        EXPECT_TRUE(fs::exists(fs::path(spaced) / "account.json"));
        EXPECT_FALSE(fs::exists(support / "com.zelkMavi.zelkMavi"));
        EXPECT_FALSE(fs::exists(support / "Halvero"));
    }
}

TEST_F(TokenFileTest, SaveCreatesPrivateFolderAndFileAndLeavesNoTemporary) {
    ZelkCreditsAccountManager manager(home.path() / "a/b", home.path() / "mavi", "https://api.one.test");
    ASSERT_TRUE(manager.saveToken("  secret-1\n"));
    EXPECT_EQ(modeOf(home.path() / "a"), 0700u);
    EXPECT_EQ(modeOf(home.path() / "a/b"), 0700u);
    EXPECT_EQ(modeOf(home.path() / "a/b/account.json"), 0600u);
    EXPECT_EQ(modeOf(home.path() / "mavi/account.json"), 0600u);
    EXPECT_TRUE(leftovers(home.path() / "a/b").empty());
    EXPECT_EQ(fileMap(home.path() / "a/b/account.json")["account-token https://api.one.test"], "secret-1");
    EXPECT_EQ(manager.savedToken(), "secret-1");

    // A folder that already exists with a wide mode is narrowed at the write; its parent is not.
    fs::create_directories(home.path() / "given/acc");
    ::chmod((home.path() / "given").c_str(), 0755);
    ::chmod((home.path() / "given/acc").c_str(), 0755);
    ZelkCreditsAccountManager given(home.path() / "given/acc", std::nullopt, "https://api.one.test");
    ASSERT_TRUE(given.saveToken("t"));
    EXPECT_EQ(modeOf(home.path() / "given/acc"), 0700u);
    EXPECT_EQ(modeOf(home.path() / "given"), 0755u);
    EXPECT_EQ(modeOf(home.path() / "given/acc/account.json"), 0600u);
    ::chmod((home.path() / "given/acc").c_str(), 0755);
    ASSERT_TRUE(given.clearLocalToken());
    EXPECT_EQ(modeOf(home.path() / "given/acc"), 0700u);
}

TEST_F(TokenFileTest, OneTokenPerGatewayAndOtherKeysStay) {
    const fs::path dir = home.path() / "acc";
    writeText(dir / "account.json", R"({"other-app": "keep"})");
    ZelkCreditsAccountManager one(dir, std::nullopt, "https://api.one.test/");
    ZelkCreditsAccountManager two(dir, std::nullopt, "  https://api.two.test///  ");
    ASSERT_TRUE(one.saveToken("t1"));
    ASSERT_TRUE(two.saveToken("t2"));
    auto map = fileMap(dir / "account.json");
    EXPECT_EQ(map["account-token https://api.one.test"], "t1");
    EXPECT_EQ(map["account-token https://api.two.test"], "t2");
    ASSERT_TRUE(one.clearLocalToken());
    map = fileMap(dir / "account.json");
    EXPECT_FALSE(map.contains("account-token https://api.one.test"));
    EXPECT_EQ(map["account-token https://api.two.test"], "t2");
    EXPECT_EQ(map["other-app"], "keep");
    EXPECT_FALSE(one.savedToken());
    EXPECT_EQ(two.savedToken(), "t2");

    // A blank token writes nothing and leaves the earlier one.
    EXPECT_FALSE(two.saveToken(" \t\n"));
    EXPECT_EQ(two.savedToken(), "t2");
}

TEST_F(TokenFileTest, ReadingTrimsAndFallsThroughBlankValues) {
    const fs::path primary = home.path() / "p", second = home.path() / "s";
    writeText(primary / "account.json", R"({"account-token https://api.one.test": "   "})");
    writeText(second / "account.json", R"({"account-token https://api.one.test": " from-mavi\n"})");
    ZelkCreditsAccountManager manager(primary, second, "https://api.one.test");
    EXPECT_EQ(manager.savedToken(), "from-mavi");
    // A file that is no map of texts reads as no token.
    writeText(second / "account.json", R"({"account-token https://api.one.test": 5})");
    EXPECT_FALSE(manager.savedToken());
}

TEST_F(TokenFileTest, DamagedMapIsSetAsideBeforeItIsRewritten) {
    const fs::path dir = home.path() / "acc";
    const std::string damaged = R"({"account-token https://other.test": "precious", )";
    writeText(dir / "account.json", damaged);
    ZelkCreditsAccountManager manager(dir, std::nullopt, "https://api.one.test");
    EXPECT_TRUE(manager.clearLocalToken()); // a clear leaves a damaged file alone
    EXPECT_EQ(platform::readFile(dir / "account.json").value_or(""), damaged);
    ASSERT_TRUE(manager.saveToken("new"));
    EXPECT_EQ(manager.savedToken(), "new");
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("account.json.damaged-")) {
            ++copies;
            EXPECT_EQ(platform::readFile(entry.path()).value_or(""), damaged);
            EXPECT_EQ(modeOf(entry.path()), 0600u);
        }
    }
    EXPECT_EQ(copies, 1);
}

TEST_F(TokenFileTest, TokensThatCannotBeSentOrWrittenAreRefused) {
    const fs::path dir = home.path() / "acc";
    ZelkCreditsAccountManager manager(dir, std::nullopt, "https://api.one.test");
    ASSERT_TRUE(manager.saveToken("good"));
    for (const char* bad : {"bad\x01token", "a\r\nb", "tab\there", "del\x7f", " \n "}) {
        EXPECT_FALSE(ZelkCreditsAccountManager::isSendableToken(bad)) << bad;
        EXPECT_FALSE(manager.saveToken(bad)) << bad;
        EXPECT_EQ(manager.savedToken(), "good");
    }
    EXPECT_TRUE(ZelkCreditsAccountManager::isSendableToken(" ok-token\n"));

    // An account file linked to a file too large to read as a map: it can be neither read nor
    // set aside, so nothing is written and the save says so.
    const fs::path big = home.path() / "big";
    std::ofstream(big) << std::string(2u << 20, 'x');
    fs::remove(dir / "account.json");
    fs::create_symlink(big, dir / "account.json");
    EXPECT_FALSE(manager.saveToken("new"));
    EXPECT_EQ(fs::file_size(big), 2u << 20);
}

TEST_F(TokenFileTest, FailedReplaceReportsAndRemovesTheTemporaryFile) {
    const fs::path dir = home.path() / "acc";
    // A non-empty folder where the file should be: the rename over it fails.
    writeText(dir / "account.json" / "inside", "x");
    ZelkCreditsAccountManager manager(dir, std::nullopt, "https://api.one.test");
    EXPECT_FALSE(manager.saveToken("tok"));
    EXPECT_TRUE(leftovers(dir).empty());
    EXPECT_TRUE(fs::exists(dir / "account.json" / "inside"));
}

TEST_F(TokenFileTest, ALockHeldByAnotherProgramFailsTheWriteSoonAndNoLockFileIsLeft) {
    const fs::path dir = home.path() / "acc";
    ZelkCreditsAccountManager manager(dir, std::nullopt, "https://api.one.test");
    ASSERT_TRUE(manager.saveToken("good"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"account.json"});

    // A sibling that hangs while it holds the lock.
    platform::UniqueFd holder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(holder);
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
    using TokenWrite = ZelkCreditsAccountManager::TokenWrite;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(manager.storeToken("new"), TokenWrite::busy);
    EXPECT_FALSE(manager.clearLocalToken());
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, 2 * ZelkCreditsAccountManager::accountFileLockWait - std::chrono::milliseconds(100));
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_EQ(manager.savedToken(), "good");
    EXPECT_NE(ZelkCreditsAccountManager::accountFileBusyText().find("Another program"), std::string::npos);

    ASSERT_EQ(::flock(holder.get(), LOCK_UN), 0);
    EXPECT_EQ(manager.storeToken("new"), TokenWrite::written);
    EXPECT_EQ(manager.savedToken(), "new");
}

TEST_F(TokenFileTest, ConcurrentWriterInAnotherProcessLosesNothing) {
    const fs::path dir = home.path() / "shared";
    constexpr int count = 40;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = true;
        for (int i = 0; i < count; ++i) {
            ZelkCreditsAccountManager manager(dir, std::nullopt, "https://child" + std::to_string(i) + ".test");
            ok = manager.saveToken("c" + std::to_string(i)) && ok;
        }
        ::_exit(ok ? 0 : 1);
    }
    for (int i = 0; i < count; ++i) {
        ZelkCreditsAccountManager manager(dir, std::nullopt, "https://parent" + std::to_string(i) + ".test");
        EXPECT_TRUE(manager.saveToken("p" + std::to_string(i)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto map = fileMap(dir / "account.json");
    EXPECT_EQ(map.size(), static_cast<std::size_t>(2 * count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(map.value("account-token https://child" + std::to_string(i) + ".test", ""), "c" + std::to_string(i));
        EXPECT_EQ(map.value("account-token https://parent" + std::to_string(i) + ".test", ""), "p" + std::to_string(i));
    }
}

TEST_F(TokenFileTest, GatewayBaseResolvesInOrder) {
    using M = ZelkCreditsAccountManager;
    EXPECT_EQ(M::resolvedGatewayURL("  https://g.test///  "), "https://g.test");
    EXPECT_EQ(M::resolvedGatewayURL(std::nullopt), M::defaultGatewayURL);
    ASSERT_TRUE(platform::UserDefaults::standard().set(M::gatewayURLDefaultsKey, "https://defaults.test/"));
    EXPECT_EQ(M::resolvedGatewayURL(" "), "https://defaults.test");
    {
        ScopedEnv env("HALVERO_API_URL", "https://env.test");
        EXPECT_EQ(M::resolvedGatewayURL(" \n"), "https://env.test");
        EXPECT_EQ(M::resolvedGatewayURL("https://arg.test"), "https://arg.test");
    }
    ASSERT_TRUE(platform::UserDefaults::standard().remove(M::gatewayURLDefaultsKey));
    EXPECT_EQ(M::resolvedGatewayURL(std::nullopt), M::defaultGatewayURL);
}

TEST(ZelkCreditsAccountManagerStatics, PortalPagesAndAppHeader) {
    using M = ZelkCreditsAccountManager;
    const ZelkLanguage tr(ZelkLanguage::tr), en(ZelkLanguage::en), de(ZelkLanguage::de);
    EXPECT_EQ(M::topUpURL("https://portal.test/", tr), "https://portal.test/kredi");
    EXPECT_EQ(M::topUpURL("https://portal.test", de), "https://portal.test/en/credits");
    EXPECT_EQ(M::budgetsURL("https://portal.test/", tr), "https://portal.test/kullanim");
    EXPECT_EQ(M::budgetsURL("https://portal.test", en), "https://portal.test/en/usage");
    EXPECT_FALSE(M::topUpURL("", en));
    const std::string header = M::currentAppHeader();
    EXPECT_TRUE(header.ends_with(" macOS")) << header;
    EXPECT_NE(header.find('/'), std::string::npos) << header;
    EXPECT_TRUE(M::isOpenableURL("https://portal.test/x"));
    EXPECT_TRUE(M::isOpenableURL("http://127.0.0.1:9/x"));
    EXPECT_FALSE(M::isOpenableURL("http://portal.test/x"));
    EXPECT_FALSE(M::isOpenableURL("file:///etc/passwd"));
    EXPECT_FALSE(M::isOpenableURL("javascript:alert(1)"));
}

} // namespace
} // namespace zelk
