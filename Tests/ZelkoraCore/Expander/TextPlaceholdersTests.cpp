#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

namespace zelkora {
namespace {

using namespace std::chrono;

// 20 December 2026, 14:05 UTC: a Sunday.
zelk::Date sampleNow() {
    return sys_days{year{2026} / December / 20} + hours{14} + minutes{5};
}

UuidProvider counting(int& counter) {
    return [&counter] { return "ID" + std::to_string(++counter); };
}

struct PlaceholderCase {
    const char* name;
    std::string templateText;
    std::string clipboard;
    std::string locale;
    std::string timeZone;
    std::string expected;
};

TEST(TextExpanderPlaceholders, FillsEveryTokenForTheCallersLocaleAndZone) {
    const zelk::Date lateEvening = sys_days{year{2026} / December / 20} + hours{23} + minutes{30};
    const std::vector<PlaceholderCase> cases = {
        {"iso and time in UTC", "[{{isoDate}} {{time}}] {{clipboard}}", "hello", "en_US", "UTC",
         "[2026-12-20 14:05] hello"},
        {"iso and time ignore the locale", "[{{isoDate}} {{time}}] {{clipboard}}", "hello", "tr_TR", "UTC",
         "[2026-12-20 14:05] hello"},
        {"time zone three hours ahead", "[{{isoDate}} {{time}}] {{clipboard}}", "hello", "en_US",
         "Europe/Istanbul", "[2026-12-20 17:05] hello"},
        {"medium date, US English", "{{date}}", "", "en_US", "UTC", "Dec 20, 2026"},
        {"medium date, Turkish", "{{date}}", "", "tr_TR", "UTC", "20 Ara 2026"},
        {"weekday, US English", "{{weekday}}", "", "en_US", "UTC", "Sunday"},
        {"weekday, Turkish", "{{weekday}}", "", "tr_TR", "UTC", "Pazar"},
        {"every occurrence replaced", "{{time}}/{{time}}", "", "en_US", "UTC", "14:05/14:05"},
        {"other spellings stay literal", "{{Date}} {{ date }} {{foo}}", "x", "en_US", "UTC",
         "{{Date}} {{ date }} {{foo}}"},
        {"no braces: inserted as stored", "Kind regards,\n  Ada {x}", "clip", "en_US", "UTC",
         "Kind regards,\n  Ada {x}"},
        {"clipboard holding a date token stays literal", "<{{clipboard}}>", "{{date}}", "en_US", "UTC",
         "<{{date}}>"},
        {"empty clipboard", "a{{clipboard}}b", "", "en_US", "UTC", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int counter = 0;
        const PlaceholderContext context{.now = sampleNow(),
                                         .clipboard = c.clipboard,
                                         .uuidProvider = counting(counter),
                                         .locale = c.locale,
                                         .timeZone = c.timeZone};
        EXPECT_EQ(TextExpanderEngine::expandPlaceholders(c.templateText, context), c.expected);
    }

    // The zone decides the calendar day, not just the hour.
    EXPECT_EQ(TextExpanderEngine::expandPlaceholders(
                  "{{isoDate}} {{weekday}}",
                  {.now = lateEvening, .locale = "en_US", .timeZone = "Pacific/Kiritimati"}),
              "2026-12-21 Monday");
}

TEST(TextExpanderPlaceholders, DatesUseTheGregorianCalendarInEveryLocale) {
    // Thai defaults to the Buddhist calendar, where 2026 is 2569.
    const std::string thai = TextExpanderEngine::expandPlaceholders(
        "{{date}}", {.now = sampleNow(), .locale = "th_TH", .timeZone = "UTC"});
    EXPECT_NE(thai.find("2026"), std::string::npos) << thai;
    EXPECT_EQ(thai.find("2569"), std::string::npos) << thai;
}

TEST(TextExpanderPlaceholders, EveryUuidTokenGetsItsOwnValueAfterTheClipboardIsIn) {
    int counter = 0;
    EXPECT_EQ(TextExpanderEngine::expandPlaceholders("{{uuid}} {{clipboard}} {{uuid}}",
                                                     {.now = sampleNow(),
                                                      .clipboard = "[{{uuid}}]",
                                                      .uuidProvider = counting(counter),
                                                      .locale = "en_US",
                                                      .timeZone = "UTC"}),
              "ID1 [ID2] ID3");

    // A provider value that itself looks like the token is not expanded again.
    int loops = 0;
    const UuidProvider echoing = [&loops] {
        ++loops;
        return std::string("{{uuid}}");
    };
    EXPECT_EQ(TextExpanderEngine::expandPlaceholders(
                  "{{uuid}}{{uuid}}",
                  {.now = sampleNow(), .uuidProvider = echoing, .locale = "en_US", .timeZone = "UTC"}),
              "{{uuid}}{{uuid}}");
    EXPECT_EQ(loops, 2);

    const std::string random = TextExpanderEngine::expandPlaceholders(
        "{{uuid}} {{uuid}}", {.now = sampleNow(), .locale = "en_US", .timeZone = "UTC"});
    ASSERT_EQ(random.size(), 73u) << random;
    const std::string first = random.substr(0, 36);
    const std::string second = random.substr(37);
    EXPECT_NE(first, second);
    for (const auto& id : {first, second}) {
        ASSERT_TRUE(zelk::crypto::Uuid::parse(id).has_value()) << id;
        EXPECT_EQ(zelk::crypto::Uuid::parse(id)->string(), id) << "not upper-case: " << id;
    }
}

TEST(TextExpanderPlaceholders, ThreadsWithDifferentZonesAndLocalesDoNotDisturbEachOther) {
    struct Job {
        std::string locale;
        std::string zone;
        std::string expected;
    };
    const std::vector<Job> jobs = {
        {"en_US", "UTC", "Sunday 14:05 2026-12-20"},
        {"tr_TR", "Europe/Istanbul", "Pazar 17:05 2026-12-20"},
        {"en_US", "America/Los_Angeles", "Sunday 06:05 2026-12-20"},
        {"de_DE", "Asia/Tokyo", "Sonntag 23:05 2026-12-20"},
    };
    std::vector<std::vector<std::string>> results(jobs.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 200; ++round) {
                results[i].push_back(TextExpanderEngine::expandPlaceholders(
                    "{{weekday}} {{time}} {{isoDate}}",
                    {.now = sampleNow(), .locale = jobs[i].locale, .timeZone = jobs[i].zone}));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        for (const auto& result : results[i]) {
            ASSERT_EQ(result, jobs[i].expected) << jobs[i].locale << " " << jobs[i].zone;
        }
    }
}

TEST(TextExpanderPlaceholders, AdapterForTheSearchFillsTheSameWay) {
    const SnippetPlaceholderExpander expander;
    const LauncherPlaceholderExpander& consumer = expander;
    int counter = 0;
    EXPECT_EQ(
        consumer.expandPlaceholders(
            "{{isoDate}}/{{uuid}}",
            {.now = sampleNow(), .uuidProvider = counting(counter), .locale = "en_US", .timeZone = "UTC"}),
        "2026-12-20/ID1");
}

// Every expansion made for the user takes the user's locale and zone: at 01:02 in Istanbul on
// 28 December it is still the 27th in UTC.
TEST(TextExpanderPlaceholders, TheUsersContextCarriesTheirLocaleAndZoneAcrossMidnightUtc) {
    zelk::testing::ScopedEnv all("LC_ALL", "tr_TR.UTF-8");
    zelk::testing::ScopedEnv zone("TZ", "Europe/Istanbul");
    const zelk::Date lateUtc = sys_days{year{2026} / December / 27} + hours{22} + minutes{2};
    const PlaceholderContext context = userPlaceholderContext("pano", lateUtc);
    EXPECT_EQ(context.locale, "tr_TR");
    EXPECT_EQ(context.timeZone, "Europe/Istanbul");
    EXPECT_EQ(TextExpanderEngine::expandPlaceholders(
                  "{{date}} | {{isoDate}} {{time}} | {{weekday}} | {{clipboard}}", context),
              "28 Ara 2026 | 2026-12-28 01:02 | Pazartesi | pano");
}

TEST(TextExpanderPlaceholders, TypedAndCopiedExpansionsLoseControlsButTabAndLineBreaks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain \u00e9 text \u30c4", "plain \u00e9 text \u30c4"},
        {"tab\tlf\ncr\rcrlf\r\n", "tab\tlf\ncr\rcrlf\r\n"},
        {"\x1b[201~pasted end", "[201~pasted end"},
        {std::string("nul\0inside", 11), "nulinside"},
        {"bs\x08 del\x7f bel\x07 vt\x0b ff\x0c us\x1f", "bs del bel vt ff us"},
        {"c1 \u0080\u0085\u009b\u009f end", "c1  end"},
        {"after c1 \u00a0\u00c2 stays", "after c1 \u00a0\u00c2 stays"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(typeableExpansion(input), expected) << input;
    }
}

} // namespace
} // namespace zelkora
