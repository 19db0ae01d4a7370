// Every label a view draws resolves its text, so a catalog lookup must stay a few hash probes.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Zelkbase/Localization/ZelkLocalizationStore.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 2000;

std::string english(int i) { return "Open the document number " + std::to_string(i) + " in a new window"; }

// A private home with a 2,000-entry German catalog and a few templates, registered once.
struct CatalogHome {
    CatalogHome() {
        std::string pattern = (fs::temp_directory_path() / "zelk-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        zelk::json::Value strings = zelk::json::Value::object();
        for (int i = 0; i < kEntries; ++i) {
            strings[english(i)] = "Dokument Nummer " + std::to_string(i) + " in einem neuen Fenster öffnen";
        }
        zelk::json::Value templates = zelk::json::Value::object();
        templates["Deleted {0} files"] = "{0} Dateien gelöscht";
        templates["Moved {0} to {1}"] = "{0} nach {1} verschoben";
        zelk::json::Value pack = zelk::json::Value::object();
        pack["strings"] = strings;
        pack["templates"] = templates;
        (void)zelk::platform::writeFileAtomically(root / "catalogs" / "de.json",
                                                  zelk::json::write(pack, zelk::json::Style::compactSorted));
        zelk::ZelkLocalizationStore::shared().registerSearchDirectory(root / "catalogs");
        zelk::ZelkLocalizationStore::shared().preloadIfNeeded(zelk::ZelkLanguage::de);
        for (int i = 0; i < kEntries; i += 7) {
            queries.push_back(english(i));
        }
    }
    ~CatalogHome() {
        std::error_code error;
        fs::remove_all(root, error);
    }
    fs::path root;
    std::vector<std::string> queries;
};

CatalogHome& home() {
    static CatalogHome shared;
    return shared;
}

void BM_zelkTextCatalogHit(benchmark::State& state) {
    const auto& queries = home().queries;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelk::zelkText(queries[i], "", zelk::ZelkLanguage::de));
        i = (i + 1) % queries.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_zelkTextCatalogHit);

void BM_zelkTextTurkishInline(benchmark::State& state) {
    home();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelk::zelkText("Open in a new window", "Yeni pencerede aç", zelk::ZelkLanguage::tr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_zelkTextTurkishInline);

void BM_zelkTextTemplate(benchmark::State& state) {
    home();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelk::zelkText("Deleted 12 files", "", zelk::ZelkLanguage::de));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_zelkTextTemplate);

// A text the catalog lacks falls through the templates' indexes to English.
void BM_zelkTextMissToEnglish(benchmark::State& state) {
    home();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelk::zelkText("Something not translated", "", zelk::ZelkLanguage::de));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_zelkTextMissToEnglish);

} // namespace
