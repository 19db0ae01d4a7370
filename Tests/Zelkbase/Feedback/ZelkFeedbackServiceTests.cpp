#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Feedback/ZelkFeedbackService.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"

namespace zelk {
namespace {

namespace fs = ZelkFeedbackService;
using std::nullopt;
using std::optional;
using std::string;

TEST(ZelkFeedbackService, SiteRootTakesTheFirstNonBlankCandidateAndHoldsItToHttps) {
    struct Case {
        optional<string> override, environment, defaults;
        string expected;
    } cases[] = {
        {nullopt, nullopt, nullopt, "https://halvero.com"},
        {"  \n", "https://env.example", nullopt, "https://env.example"},
        {"https://a.example///", nullopt, nullopt, "https://a.example"},
        {" https://a.example/// ", nullopt, nullopt, "https://a.example"},
        {nullopt, nullopt, "https://defaults.example", "https://defaults.example"},
        {"http://127.0.0.1:8080/", nullopt, nullopt, "http://127.0.0.1:8080"},
        {"http://localhost:9", nullopt, nullopt, "http://localhost:9"},
        // Plain http to another host and text that is no URL are refused: no root at all, never
        // the built-in one; a refused winner does not fall through to a later candidate.
        {"http://evil.example", "https://env.example", nullopt, ""},
        {"not a url", nullopt, nullopt, ""},
        {"ftp://files.example", nullopt, nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fs::resolvedBaseURL(c.override, c.environment, c.defaults), c.expected)
            << c.override.value_or("<none>");
    }
}

TEST(ZelkFeedbackService, SiteRootReadsTheEnvironmentThenTheDefaults) {
    testing::TempHome home;
    testing::ScopedEnv noEnv("HALVERO_FEEDBACK_BASE_URL", nullopt);
    EXPECT_EQ(fs::resolvedBaseURL(nullopt), "https://halvero.com");
    platform::UserDefaults::standard().set(fs::baseURLDefaultsKey, "https://stored.example/");
    EXPECT_EQ(fs::resolvedBaseURL(nullopt), "https://stored.example");
    testing::ScopedEnv env("HALVERO_FEEDBACK_BASE_URL", "https://env.example");
    EXPECT_EQ(fs::resolvedBaseURL(" "), "https://env.example");
    platform::UserDefaults::standard().remove(fs::baseURLDefaultsKey);
}

TEST(ZelkFeedbackService, SlugKeepsLettersMarksAndDigitsOnly) {
    EXPECT_EQ(fs::normalizedAppSlug("Photo Tool 2"), "phototool2");
    EXPECT_EQ(fs::normalizedAppSlug("Zelk-ora.app"), "zelkoraapp");
    EXPECT_EQ(fs::normalizedAppSlug("İSTANBUL Çay"), "i\u0307stanbulçay");
    EXPECT_EQ(fs::normalizedAppSlug("--- !"), "");
}

TEST(ZelkFeedbackService, OsDescriptionIsLinuxFormWithArchitecture) {
    EXPECT_EQ(fs::osDescription("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "x86_64"),
              "Debian GNU/Linux 12 (bookworm) (x86_64)");
    EXPECT_EQ(fs::osDescription("NAME=Fedora\nVERSION_ID=40\n", "aarch64"), "Fedora 40 (aarch64)");
    EXPECT_EQ(fs::osDescription("", "x86_64"), "Linux (x86_64)");
    EXPECT_FALSE(fs::currentOSDescription().empty());
}

TEST(ZelkFeedbackService, AppNameSkipsBlankBundleValues) {
    testing::TempHome home;
    const auto plist = testing::writeTextFile(home.path() / "Info.plist",
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
        R"(<key>CFBundleDisplayName</key><string>   </string><key>CFBundleName</key><string>Zelkora</string>)"
        R"(</dict></plist>)");
    EXPECT_EQ(fs::resolvedCurrentAppName(ZelkBundle(plist, home.path()), "Fallback"), "Zelkora");
    // Without a bundle the process name wins over the fallback.
    const auto name = fs::resolvedCurrentAppName(ZelkBundle(home.path() / "missing.plist", home.path()), "Fallback");
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name, "Fallback");
}

TEST(ZelkFeedbackService, WebFormUrlHasLocalizedPathAndOrderedQuery) {
    const string os = "&os=";
    struct Case {
        ZelkLanguage language;
        string appName, version;
        ZelkFeedbackKind kind;
        string prefix, suffix;
    } cases[] = {
        {ZelkLanguage::tr, "Zelkora", "2.1.0", ZelkFeedbackKind::bug,
         "https://halvero.com/tr/geri-bildirim?type=bug&source=desktop_app&os=", "&app=zelkora&version=2.1.0"},
        {ZelkLanguage::de, "Zelkora", "", ZelkFeedbackKind::newApp,
         "https://halvero.com/de/feedback?type=new_app&source=desktop_app&os=", "&app=zelkora"},
        {ZelkLanguage::ptBR, "?!", "", ZelkFeedbackKind::general,
         "https://halvero.com/pt-BR/feedback?type=general&source=desktop_app&os=", ""},
    };
    for (const auto& c : cases) {
        const auto url = fs::webFeedbackURL(c.appName, {c.version, "7"}, c.kind, c.language, nullopt);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->rfind(c.prefix, 0), 0u) << *url;
        EXPECT_TRUE(url->ends_with(c.suffix)) << *url;
        EXPECT_EQ(url->find(' '), string::npos) << *url;
        EXPECT_EQ(url->find("version=7"), string::npos) << "build number never sent: " << *url;
        if (c.suffix.empty()) {
            EXPECT_EQ(url->find("&app="), string::npos);
            EXPECT_EQ(url->find("&version="), string::npos);
        }
    }
    const auto spaced = fs::webFeedbackURL("Photo Tool", {"1 beta", ""}, ZelkFeedbackKind::bug, ZelkLanguage::en, nullopt);
    ASSERT_TRUE(spaced);
    EXPECT_TRUE(spaced->ends_with("&app=phototool&version=1%20beta")) << *spaced;
}

TEST(ZelkFeedbackService, OpenInBrowserHandsTheAddressToTheOpener) {
    std::vector<string> opened;
    fs::openInBrowser("Zelkora", {"1.0.0", "1"}, ZelkFeedbackKind::feature, ZelkLanguage::en, "https://x.example/",
                      [&](const string& url) { opened.push_back(url); });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://x.example/en/feedback?type=feature&", 0), 0u);
}

} // namespace
} // namespace zelk
