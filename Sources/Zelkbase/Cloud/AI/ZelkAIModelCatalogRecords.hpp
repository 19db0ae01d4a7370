#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogText.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIRamFit.hpp"

// The model records of the catalog document. Required keys must be present with their JSON type
// (no numbers as strings, no flags as 0/1, integers without a fraction); optional keys may be
// missing or null and are then absent, never a default. Unlisted keys are ignored; encoding
// leaves absent fields out.
namespace zelk {

struct ZelkAIModelModalities {
    std::vector<std::string> input;
    std::vector<std::string> output;

    static ZelkAIModelModalities fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAIModelModalities&, const ZelkAIModelModalities&) = default;
};

struct ZelkAIModelCapabilities {
    bool toolCalling = false;
    bool parallelToolCalling = false;
    bool vision = false;
    bool reasoning = false;
    bool structuredOutputs = false;
    bool jsonMode = false;
    bool streaming = false;
    bool systemPrompt = false;
    bool promptCaching = false;
    bool webSearch = false;
    bool computerUse = false;
    bool codeExecution = false;
    bool pdfInput = false;
    bool audioInput = false;
    bool audioOutput = false;

    static ZelkAIModelCapabilities fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAIModelCapabilities&, const ZelkAIModelCapabilities&) = default;
};

// Prices per one million tokens in `currency`.
struct ZelkAIModelPricing {
    std::string currency;
    std::optional<double> inputPer1M;
    std::optional<double> outputPer1M;
    std::optional<double> cachedInputPer1M;
    std::optional<double> cacheWritePer1M;
    std::optional<double> batchInputPer1M;
    std::optional<double> batchOutputPer1M;
    bool freeTierAvailable = false;

    // Input and output prices each absent or exactly zero; the other prices play no part.
    bool isFree() const;

    static ZelkAIModelPricing fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAIModelPricing&, const ZelkAIModelPricing&) = default;
};

struct ZelkAIModelPerformance {
    std::string speedTier;
    std::optional<std::int64_t> tokensPerSecEstimate;
    std::optional<std::int64_t> ttftMsEstimate;
    std::optional<std::int64_t> qualityScore;
    std::optional<std::int64_t> codingScore;
    std::optional<std::int64_t> agenticScore;
    std::optional<std::int64_t> visionScore;
    std::optional<std::int64_t> reasoningScore;

    static ZelkAIModelPerformance fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAIModelPerformance&, const ZelkAIModelPerformance&) = default;
};

// What running the model locally takes; every field optional, so {} is a value (not the same as
// no local specs at all).
struct ZelkAILocalModelSpecs {
    std::optional<double> parameterSizeB;
    std::optional<double> activeParametersB;
    std::optional<std::string> architecture;
    std::optional<std::string> quantizationDefault;
    std::optional<std::vector<std::string>> quantizations;
    std::optional<double> minRamGb;
    std::optional<double> recommendedRamGb;
    std::optional<double> diskSizeGb;
    std::optional<std::int64_t> kvCacheMbPer4k;
    std::optional<bool> appleSiliconOptimized;
    std::optional<std::string> ollamaTag;
    std::optional<std::string> lmStudioId;
    std::optional<std::string> mlxRepo;
    std::optional<std::string> huggingFaceRepo;

    static ZelkAILocalModelSpecs fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAILocalModelSpecs&, const ZelkAILocalModelSpecs&) = default;
};

struct ZelkAIModelSpec {
    std::string id;
    std::string providerId;
    std::string apiModelId;
    std::vector<std::string> aliases;
    std::string displayName;
    std::string family;
    std::string vendor;
    std::string tier;
    std::string deployment;
    std::string status;
    std::optional<std::string> releaseDate;
    std::optional<std::string> knowledgeCutoff;
    std::optional<std::string> license;
    std::int64_t contextWindow = 0;
    std::int64_t maxOutputTokens = 0;
    std::int64_t defaultMaxOutputTokens = 0;
    double defaultTemperature = 0;
    bool supportsTemperature = false;
    bool usesMaxCompletionTokens = false;
    ZelkAIModelModalities modalities;
    ZelkAIModelCapabilities capabilities;
    std::vector<std::string> reasoningEffortLevels;
    std::optional<ZelkAIModelPricing> pricing;
    std::optional<ZelkAIModelPerformance> performance;
    std::optional<ZelkAILocalModelSpecs> localSpecs;
    std::vector<std::string> recommendedFor;
    std::vector<std::string> tags;
    std::int64_t sortOrder = 0;
    ZelkAILocalizedText summary;
    ZelkAILocalizedList strengths;
    ZelkAILocalizedList limitations;

    // `deployment`, fully lower-cased and untrimmed, is "local".
    bool isLocal() const;
    // Cloud models and local ones without specs grade `cloud`; otherwise the recommended amount
    // (minimum × 1.5 when absent, minimum 8 when absent) and the minimum are compared with
    // `hostRamGB` (units of 2^30 bytes), equality counting as enough.
    ZelkAIRamFit ramFit(double hostRamGB) const;

    static ZelkAIModelSpec fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAIModelSpec&, const ZelkAIModelSpec&) = default;
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkAIModelModalities> {
    std::size_t operator()(const zelk::ZelkAIModelModalities& value) const noexcept;
};
template <> struct std::hash<zelk::ZelkAIModelCapabilities> {
    std::size_t operator()(const zelk::ZelkAIModelCapabilities& value) const noexcept;
};
template <> struct std::hash<zelk::ZelkAIModelPricing> {
    std::size_t operator()(const zelk::ZelkAIModelPricing& value) const noexcept;
};
template <> struct std::hash<zelk::ZelkAIModelPerformance> {
    std::size_t operator()(const zelk::ZelkAIModelPerformance& value) const noexcept;
};
template <> struct std::hash<zelk::ZelkAILocalModelSpecs> {
    std::size_t operator()(const zelk::ZelkAILocalModelSpecs& value) const noexcept;
};
template <> struct std::hash<zelk::ZelkAIModelSpec> {
    std::size_t operator()(const zelk::ZelkAIModelSpec& value) const noexcept;
};
