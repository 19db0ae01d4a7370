#include "ZelkPlatform/Base/UserDefaults.hpp"

#include <thread>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"

namespace zelk::platform {
namespace {

using zelk::testing::TempHome;

TEST(UserDefaults, PersistsAcrossInstancesInTheConfigFolder) {
    TempHome home;
    UserDefaults writer("com.halvero.test");
    EXPECT_EQ(writer.filePath(), home.configHome() / "Halvero/defaults/com.halvero.test.json");
    ASSERT_TRUE(writer.set("com.halvero.preferredLanguage", "tr"));
    ASSERT_TRUE(writer.set("flag", true));
    ASSERT_TRUE(writer.set("count", 3));

    UserDefaults reader("com.halvero.test");
    EXPECT_EQ(reader.string("com.halvero.preferredLanguage"), "tr");
    EXPECT_EQ(reader.boolean("flag"), true);
    EXPECT_EQ(reader.number("count"), 3.0);
    EXPECT_EQ(reader.string("flag"), std::nullopt); // typed getters do not convert
    EXPECT_EQ(reader.value("absent"), std::nullopt);
    EXPECT_EQ(readFile(writer.filePath()).value(),
              "{\n  \"com.halvero.preferredLanguage\" : \"tr\",\n  \"count\" : 3,\n  \"flag\" : true\n}");

    ASSERT_TRUE(reader.remove("flag"));
    EXPECT_EQ(writer.boolean("flag"), std::nullopt);
}

TEST(UserDefaults, RereadsTheFileWhenAnotherWriterChangesIt) {
    TempHome home;
    UserDefaults defaults("com.halvero.reload");
    ASSERT_TRUE(defaults.set("key", "old"));
    EXPECT_EQ(defaults.string("key"), "old");
    ASSERT_TRUE(writeFileAtomically(defaults.filePath(), R"({"key":"new","other":1})"));
    EXPECT_EQ(defaults.string("key"), "new");
    EXPECT_EQ(defaults.number("other"), 1.0);

    // A second instance's write is merged, not overwritten, by the next change here.
    ASSERT_TRUE(UserDefaults("com.halvero.reload").set("fromOther", true));
    ASSERT_TRUE(defaults.set("mine", 2));
    UserDefaults fresh("com.halvero.reload");
    EXPECT_EQ(fresh.boolean("fromOther"), true);
    EXPECT_EQ(fresh.number("mine"), 2.0);
    EXPECT_EQ(fresh.string("key"), "new");

    std::filesystem::remove(defaults.filePath());
    EXPECT_EQ(defaults.value("key"), std::nullopt);
}

TEST(UserDefaults, DamagedFileReadsEmptyAndIsKeptUntilTheNextChange) {
    TempHome home;
    UserDefaults defaults("com.halvero.damaged");
    for (const char* damaged : {"{not json", "[1,2]", "\"text\""}) {
        ASSERT_TRUE(writeFileAtomically(defaults.filePath(), damaged));
        EXPECT_EQ(defaults.value("anything"), std::nullopt);
        EXPECT_EQ(readFile(defaults.filePath()).value(), damaged);
    }
    ASSERT_TRUE(defaults.set("fresh", 1));
    EXPECT_EQ(UserDefaults("com.halvero.damaged").number("fresh"), 1.0);
}

TEST(UserDefaults, FollowsTheHomeOfTheMoment) {
    TempHome first;
    UserDefaults defaults("com.halvero.home");
    ASSERT_TRUE(defaults.set("where", "first"));
    TempHome second;
    EXPECT_EQ(defaults.value("where"), std::nullopt);
    EXPECT_EQ(defaults.filePath(), second.configHome() / "Halvero/defaults/com.halvero.home.json");
}

TEST(UserDefaults, UnwritableValuesAndFilesAreReported) {
    TempHome home;
    UserDefaults defaults("com.halvero.errors");
    ASSERT_TRUE(defaults.set("good", 1));
    EXPECT_FALSE(defaults.set("bad", "\xFF"));
    EXPECT_EQ(defaults.value("bad"), std::nullopt);
    EXPECT_EQ(UserDefaults("com.halvero.errors").number("good"), 1.0);

    // The folder becomes a file: the write fails, the value stays in memory.
    std::filesystem::remove_all(home.configHome() / "Halvero");
    zelk::testing::writeTextFile(home.configHome() / "Halvero", "blocker");
    EXPECT_FALSE(defaults.set("memory", "kept"));
    EXPECT_EQ(defaults.string("memory"), "kept");
}

TEST(UserDefaults, DomainsCannotLeaveTheDefaultsFolder) {
    TempHome home;
    UserDefaults defaults("../../escape");
    EXPECT_EQ(defaults.filePath().parent_path(), home.configHome() / "Halvero/defaults");
}

TEST(UserDefaults, ConcurrentWritersLoseNoKey) {
    TempHome home;
    UserDefaults defaults("com.halvero.threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 25; ++i) {
                defaults.set("k" + std::to_string(t) + "-" + std::to_string(i), i);
                defaults.value("k0-0");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    UserDefaults reader("com.halvero.threads");
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(reader.number("k" + std::to_string(t) + "-" + std::to_string(i)), i);
        }
    }
}

TEST(UserDefaults, StandardDomainCanBeChosenOnce) {
    TempHome home;
    EXPECT_EQ(UserDefaults::standard().domain(), "com.halvero.zelkora");
    UserDefaults& before = UserDefaults::standard();
    UserDefaults::setStandardDomain("com.halvero.other");
    EXPECT_EQ(UserDefaults::standard().domain(), "com.halvero.other");
    EXPECT_EQ(before.domain(), "com.halvero.zelkora");
    UserDefaults::setStandardDomain("com.halvero.zelkora");
    EXPECT_EQ(&UserDefaults::standard(), &before);
}

} // namespace
} // namespace zelk::platform
