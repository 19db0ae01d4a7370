#include "ZelkbaseUI/Versions/ZelkVersionLogsText.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(ZelkVersionLogsText, LogTimeTakesEightCharactersAfterTheFirstT) {
    struct Case {
        const char* timestamp;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"2026-01-02T03:04:05.678Z", "03:04:05"},
        {"2026-01-02T03:04", "03:04"}, // fewer than eight after the T
        {"2026-01-02T", ""},
        {"2026-01-02 03:04:05", "2026-01-"}, // no capital T: the first eight
        {"short", "short"},
        {"", ""},
        {"t lower Then T upper", "hen T up"}, // the first capital T counts
        {"xTçğüşöıİÖ12", "çğüşöıİÖ"},         // characters, not bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZelkVersionLogsText::logTime(c.timestamp), c.expected) << c.timestamp;
    }
}

TEST(ZelkVersionLogsText, TextsFollowTheLanguageExceptTheFixedOnes) {
    const auto en = ZelkVersionLogsText::texts("Zelkora", ZelkLanguage::en);
    const auto tr = ZelkVersionLogsText::texts("Zelkora", ZelkLanguage::tr);
    EXPECT_EQ(en.headerTitle, "Zelkora · Version & Logs");
    EXPECT_EQ(tr.headerTitle, "Zelkora · Sürüm & Loglar");
    EXPECT_EQ(en.releaseCardTitle, "Release History (CHANGELOG)");
    EXPECT_EQ(tr.releaseCardTitle, "Sürüm Geçmişi (Değişiklik Logu)");
    EXPECT_EQ(tr.copy, "Kopyala");
    EXPECT_EQ(tr.copied, "Kopyalandı");
    EXPECT_EQ(tr.noEntries, "Filtreye uyan çalışma logu henüz yok.");
    EXPECT_EQ(en.filterOptions[0], "All");
    EXPECT_EQ(tr.filterOptions[0], "Tümü");
    for (const auto* t : {&en, &tr}) {
        EXPECT_EQ(t->buildChipTitle, "Build");
        EXPECT_EQ(t->filterOptions[1], "INFO+");
        EXPECT_EQ(t->filterOptions[2], "WARN+");
        EXPECT_EQ(t->filterOptions[3], "ERROR");
    }
}

TEST(ZelkVersionLogsText, VersionLinesAndTooltip) {
    const ZelkAppVersion version{"1.4.2", "57"};
    EXPECT_EQ(ZelkVersionLogsText::versionChipValue(version), "v1.4.2");
    EXPECT_EQ(ZelkVersionLogsText::buildChipValue(version), "#57");
    EXPECT_EQ(ZelkVersionLogsText::badgeTooltip(version, ZelkLanguage::en),
              "Version 1.4.2 (57) — Click to view Release History & Logs");
    EXPECT_EQ(ZelkVersionLogsText::badgeTooltip(version, ZelkLanguage::tr),
              "Sürüm 1.4.2 (57) — Sürüm Geçmişi ve Logları görmek için tıklayın");

    ZelkReleaseLogRecord record;
    record.toBuild = 12345678;
    record.bumpKind = "minor";
    record.section = "Added";
    // Many digits and no grouping separators, whatever the locale.
    EXPECT_EQ(ZelkVersionLogsText::releaseBuildLine(record), "Build 12345678 · minor/Added");
}

} // namespace
} // namespace zelk
