#include "Zelkbase/Logging/ZelkAppLogger.hpp"

#include <thread>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Utilities/ZelkFileBrowser.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using testing::readTextFile;
using testing::TempHome;
using testing::writeTextFile;

ZelkAppVersion fixedVersion() { return ZelkAppVersion{"2.3.4", "57"}; }

ZelkAppLogger makeLogger(const fs::path& directory, std::uint64_t maxBytes = 4096, std::int64_t rotated = 5) {
    return ZelkAppLogger("Zelk Vito", directory, maxBytes, rotated, fixedVersion);
}

std::string entryLine(const std::string& level, const std::string& message) {
    return R"({"build":"1","category":"test","id":"00000000-0000-0000-0000-000000000000","level":")" + level +
           R"(","message":")" + message + R"(","timestamp":"2026-01-02T03:04:05.678Z","version":"1.0.0"})" + "\n";
}

TEST(ZelkAppLogger, FirstEntryCreatesTheAppFolderAndWritesOneSortedLine) {
    TempHome home;
    ZelkAppLogger logger("Zelk Vito", std::nullopt, 0, 0, fixedVersion);
    EXPECT_EQ(logger.currentLogFileURL(), home.dataHome() / "Halvero/Zelk Vito/logs/zelk-vito.log");
    EXPECT_FALSE(fs::exists(logger.logDirectoryURL()));

    logger.info("saved /tmp/ä", "lifecycle");

    const std::string content = readTextFile(logger.currentLogFileURL());
    const auto document = json::parse(content);
    ASSERT_TRUE(document) << content;
    const std::string id = (*document)["id"].get<std::string>();
    const std::string timestamp = (*document)["timestamp"].get<std::string>();
    EXPECT_EQ(content, R"({"build":"57","category":"lifecycle","id":")" + id +
                           R"(","level":"info","message":"saved \/tmp\/ä","timestamp":")" + timestamp +
                           R"(","version":"2.3.4"})" + "\n");
    ASSERT_TRUE(crypto::Uuid::parse(id));
    EXPECT_EQ(crypto::Uuid::parse(id)->string(), id);
    EXPECT_EQ(timestamp.size(), 24u);
    EXPECT_TRUE(iso8601::parse(timestamp, true)) << timestamp;
}

TEST(ZelkAppLogger, AFileRemovedOrReplacedFromOutsideIsFollowed) {
    TempHome home;
    auto logger = makeLogger(home.path() / "logs");
    logger.info("one", "test");
    fs::remove(logger.currentLogFileURL());
    logger.info("two", "test");
    ASSERT_EQ(logger.recentEntries(5, ZelkLogLevel::debug).size(), 1u);

    writeTextFile(home.path() / "replacement", entryLine("info", "kept"));
    fs::rename(home.path() / "replacement", logger.currentLogFileURL());
    logger.info("three", "test");
    const auto entries = logger.recentEntries(5, ZelkLogLevel::debug);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "three");
    EXPECT_EQ(entries[1].message, "kept");
}

TEST(ZelkAppLogger, EntriesFromManyThreadsStayWholeLines) {
    TempHome home;
    auto logger = makeLogger(home.path() / "logs", 1 << 20);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&logger, t] {
            for (int i = 0; i < 200; ++i) {
                logger.info("thread " + std::to_string(t) + " entry " + std::to_string(i), "test");
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    const std::string content = readTextFile(logger.currentLogFileURL());
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 800);
    EXPECT_EQ(logger.recentEntries(1000, ZelkLogLevel::debug).size(), 800u);
}

TEST(ZelkAppLogger, LimitsAreRaisedToTheirMinimums) {
    TempHome home;
    const auto logger = makeLogger(home.path() / "logs", 100, 0);
    EXPECT_EQ(logger.maxFileBytes(), 4096u);
    EXPECT_EQ(logger.maxRotatedFiles(), 1);
    const auto kept = makeLogger(home.path() / "logs", 10'000, 3);
    EXPECT_EQ(kept.maxFileBytes(), 10'000u);
    EXPECT_EQ(kept.maxRotatedFiles(), 3);
}

TEST(ZelkAppLogger, SharedLoggersAreOnePerExactName) {
    TempHome home;
    ZelkAppLogger& first = ZelkAppLogger::shared("Zelkora Logger Test");
    EXPECT_EQ(&ZelkAppLogger::shared("Zelkora Logger Test", fixedVersion), &first);
    EXPECT_NE(&ZelkAppLogger::shared("zelkora logger test"), &first);
    EXPECT_EQ(first.maxFileBytes(), 2u * 1024 * 1024);
    EXPECT_EQ(first.maxRotatedFiles(), 5);
}

TEST(ZelkAppLogger, RotatesOnceTheFileReachesItsLimit) {
    TempHome home;
    auto logger = makeLogger(home.path() / "logs");
    const fs::path current = logger.currentLogFileURL();
    writeTextFile(current, std::string(4095, 'x'));
    logger.info("below the limit", "test");
    EXPECT_FALSE(fs::exists(current.string() + ".1"));

    writeTextFile(current, std::string(4096, 'x'));
    logger.info("at the limit", "test");
    EXPECT_EQ(readTextFile(current.string() + ".1"), std::string(4096, 'x'));
    ASSERT_EQ(logger.recentEntries(10, ZelkLogLevel::debug).size(), 1u);
    EXPECT_EQ(logger.recentEntries(10, ZelkLogLevel::debug)[0].message, "at the limit");
}

TEST(ZelkAppLogger, RotationShiftsNumberedFilesAndKeepsGaps) {
    TempHome home;
    auto logger = makeLogger(home.path() / "logs");
    const std::string base = logger.currentLogFileURL().string();
    for (const char* n : {"1", "2", "4", "5"}) {
        writeTextFile(base + "." + n, std::string("file ") + n);
    }
    writeTextFile(base, std::string(5000, 'c'));
    logger.warn("fresh", "test");

    EXPECT_EQ(readTextFile(base + ".1"), std::string(5000, 'c'));
    EXPECT_EQ(readTextFile(base + ".2"), "file 1");
    EXPECT_EQ(readTextFile(base + ".3"), "file 2");
    EXPECT_FALSE(fs::exists(base + ".4"));
    EXPECT_EQ(readTextFile(base + ".5"), "file 4");
    EXPECT_FALSE(fs::exists(base + ".6"));
}

TEST(ZelkAppLogger, RecentEntriesAreNewestFirstFilteredAndSkipDamagedLines) {
    TempHome home;
    auto logger = makeLogger(home.path() / "logs");
    writeTextFile(logger.currentLogFileURL(),
                  entryLine("info", "one") + entryLine("warn", "two") + "{not json\n" +
                      entryLine("fatal", "unknown level") + R"({"level":"error"})" + "\n\n" +
                      entryLine("error", "three") + entryLine("info", "four"));

    const auto entries = logger.recentEntries(2, ZelkLogLevel::warn);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "three");
    EXPECT_EQ(entries[1].message, "two");

    const auto all = logger.recentEntries(100, ZelkLogLevel::debug);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].message, "four");
    EXPECT_EQ(all[3].message, "one");
    EXPECT_TRUE(logger.recentEntries(0, ZelkLogLevel::debug).empty());
    EXPECT_TRUE(logger.recentEntries(-1, ZelkLogLevel::debug).empty());
}

TEST(ZelkAppLogger, UnreadableFilesGiveNoEntries) {
    TempHome home;
    auto logger = makeLogger(home.path() / "logs");
    EXPECT_TRUE(logger.recentEntries(5, ZelkLogLevel::debug).empty());
    writeTextFile(logger.currentLogFileURL(), entryLine("info", "one") + "\xff\xfe\n");
    EXPECT_TRUE(logger.recentEntries(5, ZelkLogLevel::debug).empty());
}

TEST(ZelkAppLogger, PlainTextExportIsOldestFirstWithoutTrailingLineFeed) {
    TempHome home;
    auto logger = makeLogger(home.path() / "logs");
    EXPECT_EQ(logger.exportPlainText(10, ZelkLogLevel::debug), "");
    writeTextFile(logger.currentLogFileURL(), entryLine("debug", "zero") + entryLine("info", "one") +
                                                  entryLine("error", "two"));
    EXPECT_EQ(logger.exportPlainText(2, ZelkLogLevel::debug),
              "[2026-01-02T03:04:05.678Z] [INFO] [v1.0.0#1] [test] one\n"
              "[2026-01-02T03:04:05.678Z] [ERROR] [v1.0.0#1] [test] two");
}

TEST(ZelkAppLogger, EntriesCarryTheVersionOfTheirMoment) {
    TempHome home;
    int calls = 0;
    ZelkAppLogger logger("Versions", home.path() / "logs", 4096, 5, [&calls] {
        ++calls;
        return ZelkAppVersion{"1." + std::to_string(calls) + ".0", std::to_string(100 + calls)};
    });
    logger.debug("a", "c1");
    logger.error("b", "c2");
    const auto entries = logger.recentEntries(5, ZelkLogLevel::debug);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(entries[0].version, "1.2.0");
    EXPECT_EQ(entries[0].build, "102");
    EXPECT_EQ(entries[0].level, ZelkLogLevel::error);
    EXPECT_EQ(entries[0].category, "c2");
    EXPECT_EQ(entries[1].version, "1.1.0");
    EXPECT_NE(entries[0].id, entries[1].id);
}

TEST(ZelkAppLogger, BrokenUtf8InAnyFieldIsWrittenAsReplacementCharacters) {
    TempHome home;
    ZelkAppLogger logger("Broken", home.path() / "logs", 4096, 5, [] {
        return ZelkAppVersion{"1.\xff", "7\xC3"};
    });
    logger.info("saved \xE2\x82 file", "cat\xC0\xAF");
    const auto entries = logger.recentEntries(5, ZelkLogLevel::debug);
    ASSERT_EQ(entries.size(), 1u) << readTextFile(logger.currentLogFileURL());
    EXPECT_EQ(entries[0].message, "saved \uFFFD file");
    EXPECT_EQ(entries[0].category, "cat\uFFFD\uFFFD");
    EXPECT_EQ(entries[0].version, "1.\uFFFD");
    EXPECT_EQ(entries[0].build, "7\uFFFD");
}

TEST(ZelkAppLogger, FailedWriteLosesTheEntryWithOneLineOnStandardError) {
    TempHome home;
    // A file where the log folder should be: the folder can never be created.
    writeTextFile(home.path() / "blocked", "not a folder");
    ZelkAppLogger logger("Blocked App", home.path() / "blocked" / "logs", 4096, 5, fixedVersion);

    ::testing::internal::CaptureStderr();
    logger.info("lost", "test");
    const std::string output = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(output.starts_with("[ZelkAppLogger:Blocked App] write failed: ")) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
    EXPECT_TRUE(output.ends_with("\n"));
    EXPECT_TRUE(logger.recentEntries(5, ZelkLogLevel::debug).empty());
}

TEST(ZelkAppLogger, ClearRemovesEveryFileAndIsQuietWhenNothingWasWritten) {
    TempHome home;
    auto logger = makeLogger(home.path() / "logs", 4096, 2);
    ::testing::internal::CaptureStderr();
    logger.clear();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fs::exists(logger.logDirectoryURL()));

    const std::string base = logger.currentLogFileURL().string();
    logger.info("x", "test");
    writeTextFile(base + ".1", "a");
    writeTextFile(base + ".2", "b");
    writeTextFile(base + ".3", "beyond the kept count");
    logger.clear();
    EXPECT_FALSE(fs::exists(base));
    EXPECT_FALSE(fs::exists(base + ".1"));
    EXPECT_FALSE(fs::exists(base + ".2"));
    EXPECT_TRUE(fs::exists(base + ".3"));
}

TEST(ZelkAppLogger, RevealShowsTheFileOrElseTheFolder) {
    TempHome home;
    std::vector<std::string> shown;
    const auto previous = ZelkFileBrowser::setHandler(
        {[&](const fs::path& file) { shown.push_back("file " + file.string()); },
         [&](const fs::path& folder) { shown.push_back("folder " + folder.string()); }});
    auto logger = makeLogger(home.path() / "logs");

    logger.revealInFinder();
    EXPECT_TRUE(fs::is_directory(logger.logDirectoryURL()));
    logger.info("x", "test");
    logger.revealInFinder();
    ZelkFileBrowser::setHandler(previous);

    EXPECT_EQ(shown, (std::vector<std::string>{"folder " + logger.logDirectoryURL().string(),
                                                "file " + logger.currentLogFileURL().string()}));
}

TEST(ZelkAppLogger, RedactsSecrets) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Authorization: Bearer abcdefgh.ijk", "Authorization: Bearer [REDACTED]"},
        {"BEARER\t  abc_def-123", "BEARER\t  [REDACTED]"},
        {"bearer short12", "bearer short12"},
        {"key sk-abcdefghij0123 used", "key [REDACTED_KEY] used"},
        {"key sk-short used", "key sk-short used"},
        {"google AIzaSyA1234567890abc_-def ok", "google [REDACTED_KEY] ok"},
        {"token=abc123, next", "token=[REDACTED], next"},
        {"Password : hunter2;", "Password : [REDACTED];"},
        {"api-key=k1 apikey:k2 API_KEY = k3", "api-key=[REDACTED] apikey:[REDACTED] API_KEY = [REDACTED]"},
        {"accessToken=xyz 'quoted'", "accessToken=[REDACTED] 'quoted'"},
        {"secret='kept'", "secret='kept'"},
        // The same secrets as JSON pairs with a quoted key.
        {R"({"token": "abc123", "user": "ann"})", R"({"token": "[REDACTED]", "user": "ann"})"},
        {R"({"password":"p\"w"})", R"({"password":"[REDACTED]"})"},
        {R"({"api_key": "k-1", "refreshToken":"r"})", R"({"api_key": "[REDACTED]", "refreshToken":"[REDACTED]"})"},
        {R"({"tokens": "a list"})", R"({"tokens": "a list"})"},
        {"nothing secret here", "nothing secret here"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(ZelkAppLogger::redactSecrets(input), expected) << input;
    }
}

TEST(ZelkAppLogger, WrittenMessagesAreRedactedButCategoriesAreNot) {
    TempHome home;
    auto logger = makeLogger(home.path() / "logs");
    logger.info(R"(login {"password": "hunter2"} token=abc)", "token=category");
    const std::string content = readTextFile(logger.currentLogFileURL());
    EXPECT_EQ(content.find("hunter2"), std::string::npos);
    EXPECT_EQ(content.find("abc"), std::string::npos);
    const auto entries = logger.recentEntries(1, ZelkLogLevel::debug);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, R"(login {"password": "[REDACTED]"} token=[REDACTED])");
    EXPECT_EQ(entries[0].category, "token=category");
}

TEST(ZelkLogLevel, OrderLabelsAndCoding) {
    const auto all = ZelkLogLevel::allCases();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_LT(ZelkLogLevel(ZelkLogLevel::warn), ZelkLogLevel(ZelkLogLevel::error));
    EXPECT_EQ(ZelkLogLevel(ZelkLogLevel::warn).label(), "WARN");
    EXPECT_EQ(ZelkLogLevel(ZelkLogLevel::warn).systemLogLevel(), platform::SystemLogLevel::error);
    EXPECT_EQ(ZelkLogLevel(ZelkLogLevel::info).systemLogLevel(), platform::SystemLogLevel::info);
}

TEST(ZelkLogEntry, DecodingIsStrict) {
    const auto good = *json::parse(entryLine("info", "m"));
    const ZelkLogEntry entry = ZelkLogEntry::fromJson(good);
    EXPECT_EQ(entry.message, "m");
    EXPECT_EQ(ZelkLogEntry::fromJson(entry.toJson()), entry);
    for (const char* key : {"id", "timestamp", "level", "category", "message", "version", "build"}) {
        auto missing = good;
        missing.erase(key);
        EXPECT_THROW(ZelkLogEntry::fromJson(missing), json::DecodeError) << key;
        auto wrongType = good;
        wrongType[key] = 1;
        EXPECT_THROW(ZelkLogEntry::fromJson(wrongType), json::DecodeError) << key;
    }
}

} // namespace
} // namespace zelk
