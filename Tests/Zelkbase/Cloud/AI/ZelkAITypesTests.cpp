#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClientError.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIConfig.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIProvider.hpp"
#include "Zelkbase/Cloud/Credits/ZelkDistributionChannel.hpp"

namespace zelk {
namespace {

using P = ZelkAIProvider;
using E = ZelkAIClientError;
const ZelkLanguage en(ZelkLanguage::en);
const ZelkLanguage tr(ZelkLanguage::tr);

// Pins the distribution channel for one test and restores detection afterwards.
struct ChannelOverride {
    explicit ChannelOverride(ZelkDistributionChannel channel) {
        ZelkDistributionChannel::setRuntimeOverride(channel);
    }
    ~ChannelOverride() { ZelkDistributionChannel::setRuntimeOverride(std::nullopt); }
};

TEST(ZelkAIProvider, RawValuesAreExactCaseNames) {
    ASSERT_EQ(P::allCases().size(), 3u);
    EXPECT_EQ(P::allCases()[0], P::ollamaLocal);
    EXPECT_EQ(P::allCases()[2], P::halveroCredits);
    for (const P provider : P::allCases()) {
        EXPECT_EQ(P::fromRawValue(provider.rawValue()), provider);
        EXPECT_EQ(P::fromJson(provider.toJson()), provider);
        EXPECT_EQ(provider.id(), provider.rawValue());
    }
    for (const char* wrong : {"OpenAI", "openai", " openAI", "halvero_credits", ""}) {
        EXPECT_EQ(P::fromRawValue(wrong), std::nullopt) << wrong;
        EXPECT_THROW(P::fromJson(json::Value(wrong)), json::DecodeError) << wrong;
    }
    EXPECT_THROW(P::fromJson(json::Value(1)), json::DecodeError);
}

TEST(ZelkAIProvider, DefaultsAndCreditsEndpointFollowsGateway) {
    testing::TempHome home;
    EXPECT_EQ(P(P::ollamaLocal).defaultEndpoint(), "http://127.0.0.1:11434/api/chat");
    EXPECT_EQ(P(P::openAI).defaultEndpoint(), "https://api.openai.com/v1/chat/completions");
    EXPECT_EQ(P(P::ollamaLocal).defaultModel(), "llama3.2");
    EXPECT_EQ(P(P::openAI).defaultModel(), "gpt-4o-mini");
    EXPECT_EQ(P(P::halveroCredits).defaultModel(), "halvero-auto");
    {
        testing::ScopedEnv gateway("HALVERO_API_URL", " https://gw.example.test/ ");
        EXPECT_EQ(P(P::halveroCredits).defaultEndpoint(), "https://gw.example.test/v1/ai/chat/completions");
    }
    testing::ScopedEnv unset("HALVERO_API_URL", std::nullopt);
    EXPECT_EQ(P(P::halveroCredits).defaultEndpoint(), "https://api.halvero.com/v1/ai/chat/completions");
}

TEST(ZelkAIProvider, CreditsDisplayNameNamesThePortalOutsideTheStore) {
    {
        ChannelOverride web(ZelkDistributionChannel::directWeb);
        EXPECT_EQ(P(P::halveroCredits).displayName(en), "Halvero Credits (hesap.halvero.com)");
        EXPECT_EQ(P(P::halveroCredits).displayName(tr), "Halvero Kredisi (hesap.halvero.com)");
    }
    ChannelOverride store(ZelkDistributionChannel::appStore);
    EXPECT_EQ(P(P::halveroCredits).displayName(en), "Halvero Credits");
    EXPECT_EQ(P(P::halveroCredits).displayName(tr), "Halvero Kredisi");
    EXPECT_EQ(P(P::ollamaLocal).displayName(tr), "Yerel Ollama (%100 Çevrimdışı)");
    EXPECT_EQ(P(P::openAI).displayName(en), "OpenAI-Compatible (BYO Key)");
}

TEST(ZelkAIConfig, OnlyAbsentFieldsTakeDefaults) {
    const ZelkAIConfig defaults(P::ollamaLocal);
    EXPECT_EQ(defaults.endpointURL, "http://127.0.0.1:11434/api/chat");
    EXPECT_EQ(defaults.model, "llama3.2");
    const ZelkAIConfig empty(P::openAI, std::string(), std::string(" "));
    EXPECT_EQ(empty.endpointURL, "");
    EXPECT_EQ(empty.model, " ");
    EXPECT_NE(defaults, ZelkAIConfig(P::ollamaLocal, std::nullopt, std::string("llama3.1")));
}

TEST(ZelkAIConfig, JsonNeedsEveryKey) {
    const ZelkAIConfig config(P::halveroCredits, std::string("https://x.test/chat"), std::string("m"));
    const json::Value encoded = config.encode();
    EXPECT_EQ(json::write(encoded, json::Style::compactSorted),
              R"({"endpointURL":"https:\/\/x.test\/chat","model":"m","provider":"halveroCredits"})");
    EXPECT_EQ(ZelkAIConfig::decode(encoded), config);

    const char* broken[] = {
        R"({"provider":"openAI","endpointURL":"https://x.test"})",
        R"({"provider":"OpenAI","endpointURL":"https://x.test","model":"m"})",
        R"({"provider":"openAI","endpointURL":null,"model":"m"})",
        R"({"provider":"openAI","endpointURL":"https://x.test","model":5})",
        R"({"endpointURL":"https://x.test","model":"m"})",
        R"(["openAI"])",
    };
    for (const char* text : broken) {
        EXPECT_THROW(ZelkAIConfig::decode(*json::parse(text)), json::DecodeError) << text;
    }
}

TEST(ZelkAIClientError, FixedTextsInBothLanguages) {
    struct Row {
        E error;
        const char* english;
        const char* turkish;
    };
    const Row rows[] = {
        {E::invalidEndpoint(), "Invalid AI endpoint URL.", "Geçersiz AI uç noktası adresi."},
        {E::missingAPIKey(), "API key or Halvero credit token is required for this provider.",
         "Bu sağlayıcı için API anahtarı veya Halvero kredi jetonu gereklidir."},
        {E::emptyResponse(), "Provider returned an empty response.", "Sağlayıcı boş yanıt döndürdü."},
        {E::httpError(500, ""), "HTTP 500: ", "HTTP 500: "},
        {E::httpError(404, "Not found"), "HTTP 404: Not found", "HTTP 404: Not found"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.error.localizedDescription(en), row.english);
        EXPECT_EQ(row.error.localizedDescription(tr), row.turkish);
    }
    EXPECT_STREQ(E::emptyResponse().what(), "Provider returned an empty response.");
    EXPECT_NE(E::streamInterrupted().localizedDescription(en), E::emptyResponse().localizedDescription(en));
}

TEST(ZelkAIClientError, CreditTextsTrimNamesAndDetails) {
    ChannelOverride web(ZelkDistributionChannel::directWeb);
    EXPECT_EQ(E::insufficientCredits(std::string(" ")).localizedDescription(en),
              "Insufficient Halvero Credits. Top up at hesap.halvero.com/en/credits or switch to your own "
              "API key / "
              "local Ollama.");
    EXPECT_EQ(
        E::insufficientCredits(std::string(" low ")).localizedDescription(tr),
        "Halvero Krediniz yetersiz. hesap.halvero.com/kredi üzerinden kredi yükleyebilir veya kendi API "
        "anahtarınıza / yerel Ollama'ya geçebilirsiniz. (low)");
    EXPECT_EQ(
        E::appBudgetExceeded(std::string("  "), std::nullopt).localizedDescription(en),
        "This app reached its Halvero credit spending limit. Increase or remove the limit from the Credits "
        "menu or hesap.halvero.com/en/usage, or switch to your own API key / local Ollama.");
    EXPECT_EQ(
        E::appBudgetExceeded(std::string(" Zelkvito\n"), std::string("  cap hit ")).localizedDescription(en),
        "Zelkvito reached its Halvero credit spending limit. Increase or remove the limit from the Credits "
        "menu or hesap.halvero.com/en/usage, or switch to your own API key / local Ollama. (cap hit)");
    EXPECT_EQ(E::appBudgetExceeded(std::nullopt, std::nullopt).localizedDescription(tr),
              "Bu uygulama için belirlediğiniz Halvero kredi harcama limitine ulaşıldı. Üst çubuktaki Kredi "
              "menüsünden veya hesap.halvero.com/kullanim sayfasından limiti artırabilir ya da kendi API "
              "anahtarınıza / yerel Ollama'ya geçebilirsiniz.");

    ChannelOverride store(ZelkDistributionChannel::appStore);
    EXPECT_EQ(
        E::appBudgetExceeded(std::string("Zelkvito"), std::nullopt).localizedDescription(en),
        "Zelkvito reached its Halvero credit spending limit. Increase or remove the limit from the Credits "
        "menu, or switch to your own API key / local Ollama.");
    EXPECT_EQ(E::appBudgetExceeded(std::string("Zelkvito"), std::nullopt).localizedDescription(tr),
              "Zelkvito için belirlediğiniz Halvero kredi harcama limitine ulaşıldı. Üst çubuktaki Kredi "
              "menüsünden limiti artırabilir veya kendi API anahtarınıza / yerel Ollama'ya geçebilirsiniz.");
}

TEST(ZelkAIClientError, EqualityComparesCaseAndPayloads) {
    EXPECT_EQ(E::appBudgetExceeded(std::string("a"), std::nullopt),
              E::appBudgetExceeded(std::string("a"), std::nullopt));
    EXPECT_NE(E::appBudgetExceeded(std::string(""), std::nullopt),
              E::appBudgetExceeded(std::nullopt, std::nullopt));
    EXPECT_NE(E::insufficientCredits(std::nullopt), E::appBudgetExceeded(std::nullopt, std::nullopt));
    EXPECT_NE(E::httpError(500, "x"), E::httpError(501, "x"));
    EXPECT_EQ(E::httpError(500, "x").kind(), E::Kind::httpError);
}

} // namespace
} // namespace zelk
