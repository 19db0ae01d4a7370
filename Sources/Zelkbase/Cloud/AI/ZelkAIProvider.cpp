#include "Zelkbase/Cloud/AI/ZelkAIProvider.hpp"

#include <array>

#include "ZelkPlatform/Base/EnumTable.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/Credits/ZelkDistributionChannel.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
namespace {

constexpr platform::EnumTable<ZelkAIProvider, ZelkAIProvider::caseCount> providerTable(
    std::array<std::string_view, ZelkAIProvider::caseCount>{"ollamaLocal", "openAI", "halveroCredits"});

} // namespace

std::string_view ZelkAIProvider::rawValue() const {
    return providerTable.rawValue(*this);
}

std::optional<ZelkAIProvider> ZelkAIProvider::fromRawValue(std::string_view raw) {
    return providerTable.fromRawValue(raw);
}

std::span<const ZelkAIProvider> ZelkAIProvider::allCases() {
    return providerTable.allCases();
}

std::string ZelkAIProvider::displayName() const {
    return displayName(ZelkLanguage::current());
}

std::string ZelkAIProvider::displayName(ZelkLanguage language) const {
    switch (value) {
    case ollamaLocal:
        return zelkText("Local Ollama (100% Offline)", "Yerel Ollama (%100 Çevrimdışı)", language);
    case openAI:
        return zelkText("OpenAI-Compatible (BYO Key)", "OpenAI Uyumlu (Kendi Anahtarın)", language);
    case halveroCredits:
        if (ZelkDistributionChannel::current() == ZelkDistributionChannel::appStore) {
            return zelkText("Halvero Credits", "Halvero Kredisi", language);
        }
        const std::string host = " (" + zelkAIPortalHost() + ")";
        return zelkText("Halvero Credits" + host, "Halvero Kredisi" + host, language);
    }
    return {};
}

std::string ZelkAIProvider::defaultEndpoint() const {
    switch (value) {
    case ollamaLocal:
        return std::string(ollamaChatURL);
    case openAI:
        return std::string(openAIChatCompletionsURL);
    case halveroCredits:
        return ZelkCreditsAccountManager::resolvedGatewayURL(std::nullopt) + std::string(gatewayChatPath);
    }
    return {};
}

std::string_view ZelkAIProvider::defaultModel() const {
    switch (value) {
    case ollamaLocal:
        return "llama3.2";
    case openAI:
        return "gpt-4o-mini";
    case halveroCredits:
        return "halvero-auto";
    }
    return {};
}

json::Value ZelkAIProvider::toJson() const {
    return providerTable.toJson(*this);
}

ZelkAIProvider ZelkAIProvider::fromJson(const json::Value& value) {
    return providerTable.fromJson(value, "AI provider");
}

std::string zelkAIPortalHost() {
    const auto url = platform::HttpUrl::parse(ZelkCreditsAccountManager::defaultPortalURL);
    return url ? url->host : std::string(ZelkCreditsAccountManager::defaultPortalURL);
}

} // namespace zelk
