#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogRecords.hpp"

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogCoding.hpp"

namespace zelk {

namespace cc = catalogcoding;
using json::Value;

namespace {

// The fifteen capability keys in declaration order, beside their members, so that decoding,
// encoding and hashing cannot drift apart.
struct CapabilityKey {
    const char* key;
    bool ZelkAIModelCapabilities::*member;
};
constexpr CapabilityKey kCapabilityKeys[] = {
    {"toolCalling", &ZelkAIModelCapabilities::toolCalling},
    {"parallelToolCalling", &ZelkAIModelCapabilities::parallelToolCalling},
    {"vision", &ZelkAIModelCapabilities::vision},
    {"reasoning", &ZelkAIModelCapabilities::reasoning},
    {"structuredOutputs", &ZelkAIModelCapabilities::structuredOutputs},
    {"jsonMode", &ZelkAIModelCapabilities::jsonMode},
    {"streaming", &ZelkAIModelCapabilities::streaming},
    {"systemPrompt", &ZelkAIModelCapabilities::systemPrompt},
    {"promptCaching", &ZelkAIModelCapabilities::promptCaching},
    {"webSearch", &ZelkAIModelCapabilities::webSearch},
    {"computerUse", &ZelkAIModelCapabilities::computerUse},
    {"codeExecution", &ZelkAIModelCapabilities::codeExecution},
    {"pdfInput", &ZelkAIModelCapabilities::pdfInput},
    {"audioInput", &ZelkAIModelCapabilities::audioInput},
    {"audioOutput", &ZelkAIModelCapabilities::audioOutput},
};

std::optional<std::vector<std::string>> optionalStrings(const Value& object, std::string_view key) {
    if (json::optionalArray(object, key)) {
        return cc::requireStrings(object, key);
    }
    return std::nullopt;
}

} // namespace

ZelkAIModelModalities ZelkAIModelModalities::fromJson(const Value& object) {
    cc::requireRecord(object, "modalities");
    return {cc::requireStrings(object, "input"), cc::requireStrings(object, "output")};
}

Value ZelkAIModelModalities::toJson() const {
    Value out = Value::object();
    out["input"] = input;
    out["output"] = output;
    return out;
}

ZelkAIModelCapabilities ZelkAIModelCapabilities::fromJson(const Value& object) {
    cc::requireRecord(object, "capabilities");
    ZelkAIModelCapabilities out;
    for (const auto& [key, member] : kCapabilityKeys) {
        out.*member = json::requireBool(object, key);
    }
    return out;
}

Value ZelkAIModelCapabilities::toJson() const {
    Value out = Value::object();
    for (const auto& [key, member] : kCapabilityKeys) {
        out[key] = this->*member;
    }
    return out;
}

ZelkAIModelPricing ZelkAIModelPricing::fromJson(const Value& object) {
    cc::requireRecord(object, "pricing");
    ZelkAIModelPricing out;
    out.currency = json::requireString(object, "currency");
    out.inputPer1M = json::optionalDouble(object, "inputPer1M");
    out.outputPer1M = json::optionalDouble(object, "outputPer1M");
    out.cachedInputPer1M = json::optionalDouble(object, "cachedInputPer1M");
    out.cacheWritePer1M = json::optionalDouble(object, "cacheWritePer1M");
    out.batchInputPer1M = json::optionalDouble(object, "batchInputPer1M");
    out.batchOutputPer1M = json::optionalDouble(object, "batchOutputPer1M");
    out.freeTierAvailable = json::requireBool(object, "freeTierAvailable");
    return out;
}

Value ZelkAIModelPricing::toJson() const {
    Value out = Value::object();
    out["currency"] = currency;
    cc::putOptional(out, "inputPer1M", inputPer1M);
    cc::putOptional(out, "outputPer1M", outputPer1M);
    cc::putOptional(out, "cachedInputPer1M", cachedInputPer1M);
    cc::putOptional(out, "cacheWritePer1M", cacheWritePer1M);
    cc::putOptional(out, "batchInputPer1M", batchInputPer1M);
    cc::putOptional(out, "batchOutputPer1M", batchOutputPer1M);
    out["freeTierAvailable"] = freeTierAvailable;
    return out;
}

ZelkAIModelPerformance ZelkAIModelPerformance::fromJson(const Value& object) {
    cc::requireRecord(object, "performance");
    ZelkAIModelPerformance out;
    out.speedTier = json::requireString(object, "speedTier");
    out.tokensPerSecEstimate = json::optionalInt64(object, "tokensPerSecEstimate");
    out.ttftMsEstimate = json::optionalInt64(object, "ttftMsEstimate");
    out.qualityScore = json::optionalInt64(object, "qualityScore");
    out.codingScore = json::optionalInt64(object, "codingScore");
    out.agenticScore = json::optionalInt64(object, "agenticScore");
    out.visionScore = json::optionalInt64(object, "visionScore");
    out.reasoningScore = json::optionalInt64(object, "reasoningScore");
    return out;
}

Value ZelkAIModelPerformance::toJson() const {
    Value out = Value::object();
    out["speedTier"] = speedTier;
    cc::putOptional(out, "tokensPerSecEstimate", tokensPerSecEstimate);
    cc::putOptional(out, "ttftMsEstimate", ttftMsEstimate);
    cc::putOptional(out, "qualityScore", qualityScore);
    cc::putOptional(out, "codingScore", codingScore);
    cc::putOptional(out, "agenticScore", agenticScore);
    cc::putOptional(out, "visionScore", visionScore);
    cc::putOptional(out, "reasoningScore", reasoningScore);
    return out;
}

ZelkAILocalModelSpecs ZelkAILocalModelSpecs::fromJson(const Value& object) {
    cc::requireRecord(object, "local specs");
    ZelkAILocalModelSpecs out;
    out.parameterSizeB = json::optionalDouble(object, "parameterSizeB");
    out.activeParametersB = json::optionalDouble(object, "activeParametersB");
    out.architecture = json::optionalString(object, "architecture");
    out.quantizationDefault = json::optionalString(object, "quantizationDefault");
    out.quantizations = optionalStrings(object, "quantizations");
    out.minRamGb = json::optionalDouble(object, "minRamGb");
    out.recommendedRamGb = json::optionalDouble(object, "recommendedRamGb");
    out.diskSizeGb = json::optionalDouble(object, "diskSizeGb");
    out.kvCacheMbPer4k = json::optionalInt64(object, "kvCacheMbPer4k");
    out.appleSiliconOptimized = json::optionalBool(object, "appleSiliconOptimized");
    out.ollamaTag = json::optionalString(object, "ollamaTag");
    out.lmStudioId = json::optionalString(object, "lmStudioId");
    out.mlxRepo = json::optionalString(object, "mlxRepo");
    out.huggingFaceRepo = json::optionalString(object, "huggingFaceRepo");
    return out;
}

Value ZelkAILocalModelSpecs::toJson() const {
    Value out = Value::object();
    cc::putOptional(out, "parameterSizeB", parameterSizeB);
    cc::putOptional(out, "activeParametersB", activeParametersB);
    cc::putOptional(out, "architecture", architecture);
    cc::putOptional(out, "quantizationDefault", quantizationDefault);
    cc::putOptional(out, "quantizations", quantizations);
    cc::putOptional(out, "minRamGb", minRamGb);
    cc::putOptional(out, "recommendedRamGb", recommendedRamGb);
    cc::putOptional(out, "diskSizeGb", diskSizeGb);
    cc::putOptional(out, "kvCacheMbPer4k", kvCacheMbPer4k);
    cc::putOptional(out, "appleSiliconOptimized", appleSiliconOptimized);
    cc::putOptional(out, "ollamaTag", ollamaTag);
    cc::putOptional(out, "lmStudioId", lmStudioId);
    cc::putOptional(out, "mlxRepo", mlxRepo);
    cc::putOptional(out, "huggingFaceRepo", huggingFaceRepo);
    return out;
}

ZelkAIModelSpec ZelkAIModelSpec::fromJson(const Value& object) {
    cc::requireRecord(object, "model");
    ZelkAIModelSpec out;
    out.id = json::requireString(object, "id");
    out.providerId = json::requireString(object, "providerId");
    out.apiModelId = json::requireString(object, "apiModelId");
    out.aliases = cc::requireStrings(object, "aliases");
    out.displayName = json::requireString(object, "displayName");
    out.family = json::requireString(object, "family");
    out.vendor = json::requireString(object, "vendor");
    out.tier = json::requireString(object, "tier");
    out.deployment = json::requireString(object, "deployment");
    out.status = json::requireString(object, "status");
    out.releaseDate = json::optionalString(object, "releaseDate");
    out.knowledgeCutoff = json::optionalString(object, "knowledgeCutoff");
    out.license = json::optionalString(object, "license");
    out.contextWindow = json::requireInt64(object, "contextWindow");
    out.maxOutputTokens = json::requireInt64(object, "maxOutputTokens");
    out.defaultMaxOutputTokens = json::requireInt64(object, "defaultMaxOutputTokens");
    out.defaultTemperature = json::requireDouble(object, "defaultTemperature");
    out.supportsTemperature = json::requireBool(object, "supportsTemperature");
    out.usesMaxCompletionTokens = json::requireBool(object, "usesMaxCompletionTokens");
    out.modalities = cc::requireNested<ZelkAIModelModalities>(object, "modalities");
    out.capabilities = cc::requireNested<ZelkAIModelCapabilities>(object, "capabilities");
    out.reasoningEffortLevels = cc::requireStrings(object, "reasoningEffortLevels");
    out.pricing = cc::optionalNested<ZelkAIModelPricing>(object, "pricing");
    out.performance = cc::optionalNested<ZelkAIModelPerformance>(object, "performance");
    out.localSpecs = cc::optionalNested<ZelkAILocalModelSpecs>(object, "localSpecs");
    out.recommendedFor = cc::requireStrings(object, "recommendedFor");
    out.tags = cc::requireStrings(object, "tags");
    out.sortOrder = json::requireInt64(object, "sortOrder");
    out.summary = cc::requireNested<ZelkAILocalizedText>(object, "summary");
    out.strengths = cc::requireNested<ZelkAILocalizedList>(object, "strengths");
    out.limitations = cc::requireNested<ZelkAILocalizedList>(object, "limitations");
    return out;
}

Value ZelkAIModelSpec::toJson() const {
    Value out = Value::object();
    out["id"] = id;
    out["providerId"] = providerId;
    out["apiModelId"] = apiModelId;
    out["aliases"] = aliases;
    out["displayName"] = displayName;
    out["family"] = family;
    out["vendor"] = vendor;
    out["tier"] = tier;
    out["deployment"] = deployment;
    out["status"] = status;
    cc::putOptional(out, "releaseDate", releaseDate);
    cc::putOptional(out, "knowledgeCutoff", knowledgeCutoff);
    cc::putOptional(out, "license", license);
    out["contextWindow"] = contextWindow;
    out["maxOutputTokens"] = maxOutputTokens;
    out["defaultMaxOutputTokens"] = defaultMaxOutputTokens;
    out["defaultTemperature"] = defaultTemperature;
    out["supportsTemperature"] = supportsTemperature;
    out["usesMaxCompletionTokens"] = usesMaxCompletionTokens;
    out["modalities"] = modalities.toJson();
    out["capabilities"] = capabilities.toJson();
    out["reasoningEffortLevels"] = reasoningEffortLevels;
    cc::putOptional(out, "pricing", pricing);
    cc::putOptional(out, "performance", performance);
    cc::putOptional(out, "localSpecs", localSpecs);
    out["recommendedFor"] = recommendedFor;
    out["tags"] = tags;
    out["sortOrder"] = sortOrder;
    out["summary"] = summary.toJson();
    out["strengths"] = strengths.toJson();
    out["limitations"] = limitations.toJson();
    return out;
}

} // namespace zelk

using zelk::catalogcoding::Hasher;

std::size_t
std::hash<zelk::ZelkAIModelModalities>::operator()(const zelk::ZelkAIModelModalities& v) const noexcept {
    return Hasher().add(v.input).add(v.output).value();
}

std::size_t
std::hash<zelk::ZelkAIModelCapabilities>::operator()(const zelk::ZelkAIModelCapabilities& v) const noexcept {
    Hasher hasher;
    for (const auto& [key, member] : zelk::kCapabilityKeys) {
        hasher.add(v.*member);
    }
    return hasher.value();
}

std::size_t
std::hash<zelk::ZelkAIModelPricing>::operator()(const zelk::ZelkAIModelPricing& v) const noexcept {
    return Hasher()
        .add(v.currency)
        .add(v.inputPer1M)
        .add(v.outputPer1M)
        .add(v.cachedInputPer1M)
        .add(v.cacheWritePer1M)
        .add(v.batchInputPer1M)
        .add(v.batchOutputPer1M)
        .add(v.freeTierAvailable)
        .value();
}

std::size_t
std::hash<zelk::ZelkAIModelPerformance>::operator()(const zelk::ZelkAIModelPerformance& v) const noexcept {
    return Hasher()
        .add(v.speedTier)
        .add(v.tokensPerSecEstimate)
        .add(v.ttftMsEstimate)
        .add(v.qualityScore)
        .add(v.codingScore)
        .add(v.agenticScore)
        .add(v.visionScore)
        .add(v.reasoningScore)
        .value();
}

std::size_t
std::hash<zelk::ZelkAILocalModelSpecs>::operator()(const zelk::ZelkAILocalModelSpecs& v) const noexcept {
    return Hasher()
        .add(v.parameterSizeB)
        .add(v.activeParametersB)
        .add(v.architecture)
        .add(v.quantizationDefault)
        .add(v.quantizations)
        .add(v.minRamGb)
        .add(v.recommendedRamGb)
        .add(v.diskSizeGb)
        .add(v.kvCacheMbPer4k)
        .add(v.appleSiliconOptimized)
        .add(v.ollamaTag)
        .add(v.lmStudioId)
        .add(v.mlxRepo)
        .add(v.huggingFaceRepo)
        .value();
}

std::size_t std::hash<zelk::ZelkAIModelSpec>::operator()(const zelk::ZelkAIModelSpec& v) const noexcept {
    return Hasher()
        .add(v.id)
        .add(v.providerId)
        .add(v.apiModelId)
        .add(v.aliases)
        .add(v.displayName)
        .add(v.family)
        .add(v.vendor)
        .add(v.tier)
        .add(v.deployment)
        .add(v.status)
        .add(v.releaseDate)
        .add(v.knowledgeCutoff)
        .add(v.license)
        .add(v.contextWindow)
        .add(v.maxOutputTokens)
        .add(v.defaultMaxOutputTokens)
        .add(v.defaultTemperature)
        .add(v.supportsTemperature)
        .add(v.usesMaxCompletionTokens)
        .add(v.modalities)
        .add(v.capabilities)
        .add(v.reasoningEffortLevels)
        .add(v.pricing)
        .add(v.performance)
        .add(v.localSpecs)
        .add(v.recommendedFor)
        .add(v.tags)
        .add(v.sortOrder)
        .add(v.summary)
        .add(v.strengths)
        .add(v.limitations)
        .value();
}
