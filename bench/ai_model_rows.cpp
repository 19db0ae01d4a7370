// The AI settings card builds its model rows on every redraw: a large catalog with local finds
// must stay far below a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "ZelkbaseUI/AI/ZelkUnifiedCatalogBuilder.hpp"

namespace {

zelk::ZelkAIModelCatalogDocument catalog(int models) {
    zelk::ZelkAIModelCatalogDocument document;
    for (int i = 0; i < models; ++i) {
        zelk::ZelkAIModelSpec model;
        model.id = "vendor" + std::to_string(i % 17) + "/model-" + std::to_string(i);
        model.providerId = i % 5 == 0 ? "ollama" : "vendor" + std::to_string(i % 17);
        model.apiModelId = "model-" + std::to_string(i);
        model.displayName = "Model " + std::to_string(models - i);
        model.deployment = i % 5 == 0 ? "local" : "cloud";
        model.sortOrder = i % 40;
        model.summary = {"Özet", "Summary"};
        model.tags = {"chat", "fast"};
        if (i % 5 == 0) {
            model.localSpecs = zelk::ZelkAILocalModelSpecs{};
            model.localSpecs->minRamGb = 8;
            model.localSpecs->ollamaTag = "tag-" + std::to_string(i);
        }
        document.models.push_back(std::move(model));
    }
    return document;
}

void BM_BuildRows(benchmark::State& state) {
    const auto document = catalog(static_cast<int>(state.range(0)));
    std::vector<zelk::ZelkAIDiscoveredLocalModel> found;
    for (int i = 0; i < 40; ++i) {
        found.push_back({"ollama/tag-" + std::to_string(i * 5), "ollama", "tag-" + std::to_string(i * 5),
                         "Tag " + std::to_string(i), 1'000'000, std::nullopt});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelk::ZelkUnifiedCatalogBuilder::buildRows(document, found, zelk::ZelkLanguage::en, 16));
    }
}
BENCHMARK(BM_BuildRows)->Arg(120)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
