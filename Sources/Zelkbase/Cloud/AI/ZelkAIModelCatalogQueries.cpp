// The catalog's pure queries: lookups, filters and the local-model fit. Each scans from the start
// on every call; catalogs hold a few hundred entries at most.
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogDocument.hpp"

#include <algorithm>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return unicode::fold(a, true, false) == unicode::fold(b, true, false);
}

bool given(const std::optional<std::string>& argument) {
    return argument && !argument->empty();
}

} // namespace

bool ZelkAIModelPricing::isFree() const {
    const auto zeroOrAbsent = [](const std::optional<double>& price) { return !price || *price == 0.0; };
    return zeroOrAbsent(inputPer1M) && zeroOrAbsent(outputPer1M);
}

bool ZelkAIModelSpec::isLocal() const {
    return isLocalDeployment(deployment);
}

ZelkAIRamFit ZelkAIModelSpec::ramFit(double hostRamGB) const {
    if (!isLocal() || !localSpecs) {
        return ZelkAIRamFit::cloud;
    }
    const double minimum = localSpecs->minRamGb.value_or(8.0);
    const double recommended = localSpecs->recommendedRamGb.value_or(minimum * 1.5);
    if (recommended <= hostRamGB) {
        return ZelkAIRamFit::comfortable;
    }
    if (minimum <= hostRamGB) {
        return ZelkAIRamFit::tight;
    }
    return ZelkAIRamFit::exceeds;
}

std::optional<ZelkAIProviderSpec> ZelkAIModelCatalogDocument::provider(std::string_view id) const {
    const auto found =
        std::ranges::find_if(providers, [&](const auto& p) { return equalIgnoringCase(p.id, id); });
    if (found == providers.end()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<ZelkAIModelSpec> ZelkAIModelCatalogDocument::model(std::string_view idOrAlias) const {
    const std::string wanted = unicode::lowercased(unicode::trimWhitespaceAndNewlines(idOrAlias));
    if (wanted.empty()) {
        return std::nullopt;
    }
    const auto matches = [&](const std::string& field) { return unicode::lowercased(field) == wanted; };
    for (const ZelkAIModelSpec& candidate : models) {
        if (matches(candidate.id) || matches(candidate.apiModelId) ||
            std::ranges::any_of(candidate.aliases, matches)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::vector<ZelkAIModelSpec> ZelkAIModelCatalogDocument::modelsMatching(
    const std::optional<std::string>& providerId, const std::optional<std::string>& deployment,
    const std::optional<std::string>& recommendedFor, bool requiringToolCalling, bool requiringVision) const {
    std::vector<ZelkAIModelSpec> out;
    for (const ZelkAIModelSpec& candidate : models) {
        if (given(providerId) && !equalIgnoringCase(candidate.providerId, *providerId)) {
            continue;
        }
        if (given(deployment) && !equalIgnoringCase(candidate.deployment, *deployment)) {
            continue;
        }
        if (given(recommendedFor) &&
            std::ranges::find(candidate.recommendedFor, *recommendedFor) == candidate.recommendedFor.end()) {
            continue;
        }
        if ((requiringToolCalling && !candidate.capabilities.toolCalling) ||
            (requiringVision && !candidate.capabilities.vision)) {
            continue;
        }
        out.push_back(candidate);
    }
    return out;
}

} // namespace zelk
