#include "Zelkbase/Localization/ZelkLanguage.hpp"

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Localization/ZelkLocalizationStore.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkPlatform/Base/NotificationCenter.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"

namespace zelk {
namespace {

using testing::ScopedEnv;
using testing::TempHome;
using L = ZelkLanguage;

// The system's preferred languages come from the environment; each test sets its own list.
struct SystemLanguages {
    explicit SystemLanguages(std::optional<std::string> language)
        : language_("LANGUAGE", std::move(language)), all_("LC_ALL", std::nullopt),
          messages_("LC_MESSAGES", std::nullopt), lang_("LANG", std::nullopt) {}
    ScopedEnv language_, all_, messages_, lang_;
};

void storePreference(const std::string& value) {
    platform::UserDefaults::standard().set(ZelkLanguage::defaultsKey, json::Value(value));
}

std::optional<std::string> storedPreference() {
    return platform::UserDefaults::standard().string(ZelkLanguage::defaultsKey);
}

TEST(ZelkLanguage, TableHoldsThirtySevenLanguagesWithTheirData) {
    const auto all = ZelkLanguage::allCases();
    for (ZelkLanguage language : all) {
        EXPECT_EQ(language.isRTL(), language == L::ar || language == L::fa || language == L::he);
    }
    EXPECT_EQ(L(L::ptPT).fallbackParent(), L::ptBR);
    EXPECT_EQ(L(L::zhHant).fallbackParent(), L::zhHans);
    const auto withParent = std::count_if(all.begin(), all.end(), [](L l) { return l.fallbackParent().has_value(); });
    EXPECT_EQ(withParent, 2);
    EXPECT_EQ(L(L::nb).nativeName(), "Norsk Bokmål");
    EXPECT_EQ(L(L::zhHant).englishName(), "Chinese (Traditional)");
}

TEST(ZelkLanguage, DisplayNameAndShortCode) {
    EXPECT_EQ(L(L::en).displayName(), "English");
    EXPECT_EQ(L(L::de).displayName(), "Deutsch (German)");
    const std::vector<std::pair<L, std::string>> shortCodes = {
        {L::ptBR, "PT"}, {L::ptPT, "PT-PT"}, {L::zhHans, "ZH"}, {L::zhHant, "ZH-TW"}, {L::tr, "TR"}, {L::nb, "NB"}};
    for (const auto& [language, code] : shortCodes) {
        EXPECT_EQ(language.shortCode(), code) << language.rawValue();
    }
}

TEST(ZelkLanguage, TagMatching) {
    const std::vector<std::pair<std::string, std::optional<L>>> cases = {
        {"en-US", L::en},       {"de_CH", L::de},       {"es-419", L::es},      {"zh-CN", L::zhHans},
        {"zh-TW", L::zhHant},   {"zh-Hant-HK", L::zhHant}, {"zh-Hans-TW", L::zhHant}, {"zh", L::zhHans},
        {"pt", L::ptBR},        {"pt-AO", L::ptBR},     {"pt-PT-x", L::ptPT},   {"pt_br", L::ptBR},
        {"ZH-HANS", L::zhHans}, {"EN", L::en},          {"nn-NO", L::nb},       {"no", L::nb},
        {"iw-IL", L::he},       {"in", L::id},          {" tr\n", L::tr},       {"sr-Latn", std::nullopt},
        {"yue-Hant", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt},   {"-de", L::de},
    };
    for (const auto& [tag, expected] : cases) {
        EXPECT_EQ(ZelkLanguage::match(tag), expected) << "tag '" << tag << "'";
    }
    EXPECT_EQ(ZelkLanguage::resolve({"xx", "sr-Latn", "fr-CA", "de"}), L::fr);
    EXPECT_EQ(ZelkLanguage::resolve({}), L::en);
}

TEST(ZelkLanguage, SortedCasesFollowEnglishNamesInEnglishCollation) {
    const std::vector<L> expected = {L::ar, L::az, L::bg, L::ca, L::zhHans, L::zhHant, L::hr, L::cs, L::da, L::nl,
                                     L::en, L::fi, L::fr, L::de, L::el, L::he, L::hi, L::hu, L::id, L::it,
                                     L::ja, L::ko, L::ms, L::nb, L::fa, L::pl, L::ptBR, L::ptPT, L::ro, L::ru,
                                     L::sk, L::es, L::sv, L::th, L::tr, L::uk, L::vi};
    EXPECT_EQ(ZelkLanguage::sortedCases("en"), expected);
}

TEST(ZelkLanguage, CurrentFollowsStoredPreferenceThenSystem) {
    TempHome home;
    SystemLanguages system("fr_FR.UTF-8:de");

    EXPECT_EQ(ZelkLanguage::storedPreferenceCode(), "system");
    EXPECT_EQ(ZelkLanguage::current(), L::fr);

    storePreference(" de\n");
    EXPECT_EQ(ZelkLanguage::storedPreferenceCode(), "de");
    EXPECT_EQ(ZelkLanguage::current(), L::de);
    EXPECT_FALSE(ZelkLanguage::isFollowingSystem());

    storePreference("SYSTEM");
    EXPECT_TRUE(ZelkLanguage::isFollowingSystem());
    EXPECT_EQ(ZelkLanguage::current(), L::fr);
    EXPECT_EQ(ZelkLanguageSelection::current(), ZelkLanguageSelection::makeSystem());

    storePreference("   ");
    EXPECT_TRUE(ZelkLanguage::isFollowingSystem());

    // An unusable stored tag is not "system": the picker shows it as an explicit choice.
    storePreference("xx-YY");
    EXPECT_EQ(ZelkLanguage::current(), L::fr);
    EXPECT_EQ(ZelkLanguageSelection::current(), ZelkLanguageSelection::makeExplicit(L::fr));
}

TEST(ZelkLanguage, EmptySystemListFallsBackToEnglish) {
    TempHome home;
    SystemLanguages system(std::nullopt);
    storePreference("system");
    EXPECT_EQ(ZelkLanguage::current(), L::en);
    EXPECT_EQ(ZelkLanguageSelection::makeSystem().resolvedLanguage(), L::en);
}

TEST(ZelkLanguage, JsonDecodingIsLenient) {
    TempHome home;
    SystemLanguages system("it");
    const std::vector<std::pair<json::Value, L>> cases = {
        {json::Value(42), L::it},         {json::Value(""), L::it},       {json::Value("  System "), L::it},
        {json::Value("pt-br"), L::ptBR},  {json::Value("de"), L::de},     {json::Value("xx"), L::it},
        {json::Value(nullptr), L::it},    {json::Value(" zh_TW "), L::zhHant},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(ZelkLanguage::fromJson(value), expected) << value.dump();
    }
    EXPECT_EQ(L(L::ptBR).toJson(), json::Value("pt-BR"));
}

struct ChangeRecorder {
    ChangeRecorder()
        : registration(platform::NotificationCenter::shared(),
                       platform::NotificationCenter::shared().addObserver(
                           std::string(zelkLanguageDidChange),
                           [this](const platform::Notification& n) { objects.push_back(n.object); })) {}
    std::vector<std::string> objects;
    platform::ObserverRegistration registration;
};

TEST(ZelkLanguage, SetCurrentStoresPreloadsAndNotifies) {
    TempHome home;
    SystemLanguages system("en");
    ChangeRecorder recorder;
    const auto catalog = ZelkLocalizationStore::customLanguagePacksDirectory() / "nl.json";
    testing::writeTextFile(catalog, R"({"Open":"Openen"})");
    ZelkLocalizationStore::shared().reloadCatalogs();

    ZelkLanguage::setCurrent(L::nl);
    // The catalog was read by the switch itself, so it serves even after its file is gone.
    std::filesystem::remove(catalog);
    EXPECT_EQ(zelkText("Open", "Aç", L::nl), "Openen");
    EXPECT_EQ(storedPreference(), "nl");
    EXPECT_EQ(ZelkLanguage::current(), L::nl);
    EXPECT_EQ(recorder.objects, std::vector<std::string>{"nl"});

    ZelkLanguage::setFollowSystem();
    EXPECT_EQ(storedPreference(), "system");
    EXPECT_EQ(recorder.objects, (std::vector<std::string>{"nl", "en"}));
    ZelkLocalizationStore::shared().reloadCatalogs();
}

TEST(ZelkLanguage, SelectionInsideFollowSystemKeepsSystemStored) {
    TempHome home;
    SystemLanguages system("sv");
    storePreference("de");
    ChangeRecorder recorder;

    ZelkLanguage::applyFollowSystem([] {
        ZelkLanguage::applyFollowSystem([] { ZelkLanguage::setCurrent(ZelkLanguage::systemResolved()); });
        ZelkLanguage::setCurrent(L::ja);
    });

    EXPECT_EQ(storedPreference(), "system");
    EXPECT_EQ(recorder.objects, (std::vector<std::string>{"sv", "sv", "sv", "ja"}));
    EXPECT_EQ(ZelkLanguagePersistenceGuard::shared().suppressDepth(), 0);

    // Once the action has run, choices are stored again.
    ZelkLanguage::setCurrent(L::ja);
    EXPECT_EQ(storedPreference(), "ja");
}

TEST(ZelkLanguage, GuardDepthNeverGoesNegative) {
    auto& guard = ZelkLanguagePersistenceGuard::shared();
    guard.leave();
    EXPECT_EQ(guard.suppressDepth(), 0);
}

} // namespace
} // namespace zelk
