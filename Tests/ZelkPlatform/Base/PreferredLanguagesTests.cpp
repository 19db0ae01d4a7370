#include "ZelkPlatform/Base/PreferredLanguages.hpp"

#include <optional>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"

namespace zelk::platform {
namespace {

using zelk::testing::ScopedEnv;
using Env = std::optional<std::string>;

struct LocaleEnv {
    LocaleEnv(Env language, Env all, Env messages, Env lang, Env time = std::nullopt)
        : language_("LANGUAGE", std::move(language)), all_("LC_ALL", std::move(all)),
          messages_("LC_MESSAGES", std::move(messages)), lang_("LANG", std::move(lang)),
          time_("LC_TIME", std::move(time)) {}
    ScopedEnv language_, all_, messages_, lang_, time_;
};

TEST(PreferredLanguages, ComeFromTheLocaleVariablesInOrder) {
    struct Case {
        Env language, all, messages, lang;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{}, {}, {}, "tr_TR.UTF-8@euro", {"tr-TR"}},
        {"pt_BR:en", {}, {}, "de_DE.UTF-8", {"pt-BR", "en", "de-DE"}},
        {{}, {}, {}, "C", {}},
        {"", {}, {}, "POSIX", {}},
        {{}, "C.UTF-8", {}, "fr_FR", {"fr-FR"}},
        {"tr:tr_TR::en", "tr_TR.UTF-8", {}, {}, {"tr", "tr-TR", "en"}},
        {{}, {}, "ja_JP.eucJP", "en_US.UTF-8", {"ja-JP", "en-US"}},
        {"zh_Hant_TW", {}, {}, {}, {"zh-Hant-TW"}},
        {{}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        LocaleEnv env(c.language, c.all, c.messages, c.lang);
        EXPECT_EQ(preferredLanguages(), c.expected)
            << c.language.value_or("-") << " " << c.lang.value_or("-");
    }
}

TEST(PreferredLanguages, MessageLocalesKeepTheModifierAndTheLocaleInEffect) {
    struct Case {
        Env language, all, messages, lang;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{}, {}, {}, "de_DE.UTF-8", {"de_DE"}},
        {{}, {}, {}, "sr_RS.UTF-8@latin", {"sr_RS@latin"}},
        {{}, {}, {}, "de_DE@euro", {"de_DE@euro"}},
        {"de_DE:en", {}, {}, "en_US.UTF-8", {"de_DE", "en", "en_US"}},
        {"de_DE:en", {}, {}, {}, {"de_DE", "en"}},
        {{}, "de_AT.UTF-8", "fr_FR", "it_IT", {"de_AT"}}, // LC_ALL overrides the others
        {{}, "", "fr_FR.UTF-8", "it_IT", {"fr_FR"}},
        {"pt_BR::pt", {}, {}, "C.UTF-8", {"pt_BR", "pt"}},
        {{}, {}, {}, "POSIX", {}},
        {"de:de", {}, {}, "de", {"de"}},
    };
    for (const auto& c : cases) {
        LocaleEnv env(c.language, c.all, c.messages, c.lang);
        EXPECT_EQ(preferredMessageLocales(), c.expected)
            << c.language.value_or("-") << " " << c.all.value_or("-") << " " << c.lang.value_or("-");
    }
}

TEST(PreferredLanguages, LocaleIdentifierForFormatting) {
    struct Case {
        Env all, time, lang;
        std::string expected;
    };
    const Case cases[] = {
        {{}, {}, "tr_TR.UTF-8@euro", "tr_TR"},
        {{}, "de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
        {"C", "de_DE", "tr_TR", "en_US_POSIX"},
        {{}, {}, "C.UTF-8", "en_US_POSIX"},
        {{}, {}, {}, "en_US_POSIX"},
        {"", {}, "en_GB", "en_GB"},
    };
    for (const auto& c : cases) {
        LocaleEnv env(std::nullopt, c.all, std::nullopt, c.lang, c.time);
        EXPECT_EQ(currentLocaleIdentifier(), c.expected);
    }
}

TEST(PreferredLanguages, TimeZoneFromTz) {
    const std::pair<const char*, const char*> cases[] = {
        {":Europe/Istanbul", "Europe/Istanbul"},
        {"Asia/Tokyo", "Asia/Tokyo"},
        {"/usr/share/zoneinfo/America/New_York", "America/New_York"},
        {":/usr/share/zoneinfo/posix/Europe/Berlin", "Europe/Berlin"},
        {"", "UTC"},
    };
    for (const auto& [tz, expected] : cases) {
        ScopedEnv env("TZ", tz);
        EXPECT_EQ(currentTimeZoneIdentifier(), expected) << tz;
    }
}

} // namespace
} // namespace zelk::platform
