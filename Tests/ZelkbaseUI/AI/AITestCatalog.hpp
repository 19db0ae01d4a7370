#pragma once

#include <optional>
#include <string>

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogDocument.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogSnapshot.hpp"

// Small catalog records for the AI card's tests, built in code with only what a test names.
namespace zelk::testing {

inline ZelkAIModelSpec catalogModel(std::string id, std::string providerId, std::string apiModelId,
                                    std::string deployment = "cloud", std::int64_t sortOrder = 0) {
    ZelkAIModelSpec model;
    model.id = std::move(id);
    model.providerId = std::move(providerId);
    model.apiModelId = std::move(apiModelId);
    model.displayName = model.id;
    model.family = "family";
    model.vendor = "Vendor";
    model.deployment = std::move(deployment);
    model.sortOrder = sortOrder;
    model.contextWindow = 8192;
    model.summary = {"Türkçe özet", "English summary"};
    return model;
}

inline ZelkAIProviderSpec catalogProvider(std::string id, std::string apiFormat, std::string baseUrl,
                                          std::string chatPath = "/chat/completions") {
    ZelkAIProviderSpec provider;
    provider.id = std::move(id);
    provider.name = provider.id;
    provider.apiFormat = std::move(apiFormat);
    provider.defaultBaseUrl = std::move(baseUrl);
    provider.chatPath = std::move(chatPath);
    provider.deployment = "cloud";
    return provider;
}

inline ZelkAIDiscoveredLocalModel discovered(std::string providerId, std::string name,
                                             std::optional<std::int64_t> size = std::nullopt,
                                             std::optional<ZelkAIModelSpec> match = std::nullopt) {
    const std::string prefix = providerId == "ollama" ? "ollama/" : "lmstudio/";
    return {prefix + name, std::move(providerId), name, name + " (server)", size, std::move(match)};
}

inline ZelkAIModelPricing pricing(std::optional<double> input, std::optional<double> output) {
    ZelkAIModelPricing price;
    price.currency = "USD";
    price.inputPer1M = input;
    price.outputPer1M = output;
    return price;
}

} // namespace zelk::testing
