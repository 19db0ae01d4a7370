#include "Zelkbase/Versions/ZelkReleaseLogReader.hpp"

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;
using testing::writeTextFile;
using L = ZelkLanguage;

fs::path twoApps() { return testing::testsDir() / "Zelkbase/Fixtures/Utilities/release-log-two-apps.jsonl"; }

std::vector<std::string> versions(const std::vector<ZelkReleaseLogRecord>& records) {
    std::vector<std::string> out;
    for (const auto& record : records) {
        out.push_back(record.app + " " + record.toVersion);
    }
    return out;
}

TEST(ZelkReleaseLogReader, KeepsOneAppsRecordsIgnoringCaseInReverseFileOrder) {
    EXPECT_EQ(versions(ZelkReleaseLogReader::load(twoApps(), "ZELKORA")),
              (std::vector<std::string>{"zelkora 0.3.0", "Zelkora 0.2.0"}));
    EXPECT_EQ(versions(ZelkReleaseLogReader::load(twoApps(), std::nullopt)),
              (std::vector<std::string>{"Zelkora  9.9.9", "ZelkVito 1.0.2", "zelkora 0.3.0", " 1.0.0",
                                        "Zelkora 0.2.0", "ZelkVito 1.0.1"}));
}

TEST(ZelkReleaseLogReader, MissingKeysAndNullsTakeTheDefaults) {
    const auto all = ZelkReleaseLogReader::load(twoApps(), std::nullopt);
    ASSERT_EQ(all.size(), 6u);
    const ZelkReleaseLogRecord& empty = all[3];
    EXPECT_EQ(empty, ZelkReleaseLogRecord{});
    EXPECT_EQ(empty.fromVersion, "0.0.0");
    EXPECT_EQ(empty.toVersion, "1.0.0");
    EXPECT_EQ(empty.fromBuild, 0);
    EXPECT_EQ(empty.toBuild, 100);
    EXPECT_EQ(empty.bumpKind, "patch");
    EXPECT_EQ(empty.section, "Changed");
    EXPECT_EQ(all[2].section, "Changed");
    EXPECT_TRUE(all[2].details.empty());
}

TEST(ZelkReleaseLogReader, UnreadableFilesGiveNothing) {
    TempHome home;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""}, {"blank", "\n\n\n"}, {"invalid utf8", "{\"app\":\"\xff\"}\n"}, {"wrong types", R"({"details":"x"})"}};
    for (const auto& [name, content] : files) {
        EXPECT_TRUE(ZelkReleaseLogReader::load(writeTextFile(home.path() / name, content), std::nullopt).empty())
            << name;
    }
    EXPECT_TRUE(ZelkReleaseLogReader::load(home.path() / "missing", std::nullopt).empty());
    EXPECT_TRUE(ZelkReleaseLogReader::loadBundled(std::nullopt, ZelkBundle::at(home.path() / "No.app")).empty());
}

TEST(ZelkReleaseLogReader, CrLfLinesAndBundledResource) {
    TempHome home;
    writeTextFile(home.path() / "A.app/Contents/Resources/release-log.jsonl",
                  "{\"app\":\"A\",\"toVersion\":\"1.0.1\"}\r\n{\"app\":\"A\",\"toVersion\":\"1.0.2\"}\r\n");
    EXPECT_EQ(versions(ZelkReleaseLogReader::loadBundled("a", ZelkBundle::at(home.path() / "A.app"))),
              (std::vector<std::string>{"A 1.0.2", "A 1.0.1"}));
}

TEST(ZelkReleaseLogReader, TheProgramShipsItsOwnHistory) {
    TempHome home;
    const auto records = ZelkReleaseLogReader::loadBundled("Zelkora", ZelkBundle::main());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].toVersion, "0.1.0");
    EXPECT_FALSE(records[0].localizedSummary(L::tr).empty());
    EXPECT_NE(records[0].localizedSummary(L::tr), records[0].localizedSummary(L::en));
}

TEST(ZelkReleaseLogRecord, LanguageFallback) {
    ZelkReleaseLogRecord record;
    record.summary = "plain";
    record.details = {"plain detail"};
    record.summaryI18n = {{"pt-BR", "brasil"}, {"en", "english"}, {"zh-Hans", ""}};
    record.detailsI18n = {{"de", {}}, {"en", {"english detail"}}, {"zh-Hans", {"简"}}};
    EXPECT_EQ(record.localizedSummary(L::ptPT), "brasil");
    EXPECT_EQ(record.localizedSummary(L::de), "english");
    EXPECT_EQ(record.localizedSummary(L::zhHant), "english");
    EXPECT_EQ(record.localizedDetails(L::de), std::vector<std::string>{"english detail"});
    EXPECT_EQ(record.localizedDetails(L::zhHant), std::vector<std::string>{"简"});

    record.summaryI18n = {{"en", ""}};
    record.detailsI18n = {};
    EXPECT_EQ(record.localizedSummary(L::fr), "plain");
    EXPECT_EQ(record.localizedDetails(L::fr), std::vector<std::string>{"plain detail"});
}

TEST(ZelkReleaseLogRecord, IdentityDatesAndCoding) {
    ZelkReleaseLogRecord record;
    record.timestamp = "2026-02-03T04:05:06.789Z";
    record.app = "Zelkora";
    record.toVersion = "0.1.0";
    record.toBuild = 7;
    EXPECT_EQ(record.id(), "2026-02-03T04:05:06.789Z-Zelkora-0.1.0-7");
    EXPECT_EQ(record.shortDate(), "2026-02-03");
    record.timestamp = "2026-02";
    EXPECT_EQ(record.shortDate(), "2026-02");

    record.detailsI18n = {{"tr", {"bir", "iki"}}};
    const json::Value encoded = record.toJson();
    EXPECT_EQ(encoded.size(), 13u);
    EXPECT_TRUE(encoded.contains("summary_i18n"));
    EXPECT_EQ(ZelkReleaseLogRecord::fromJson(encoded), record);
}

} // namespace
} // namespace zelk
