#include "Zelkbase/Localization/ZelkLocalizationStore.hpp"

#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Localization/ZelkLocalizationError.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempHome;
using testing::writeTextFile;
using L = ZelkLanguage;

// An LZFSE stream of one stored (uncompressed) block, the form an encoder writes for short input.
std::string storedLzfse(const std::string& bytes) {
    std::string stream = "bvx-";
    const auto size = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) {
        stream += static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    return stream + bytes + "bvx$";
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
}

// A store whose every folder lies in a temporary home; the resources folder is pointed there too.
struct LocalizationStore : ::testing::Test {
    TempHome home;
    ScopedEnv resources{"ZELKORA_RESOURCES_DIR", (home.path() / "resources").string()};
    fs::path extra = home.path() / "extra";
    fs::path bundle = home.path() / "resources" / "Localizations";
    fs::path custom = ZelkLocalizationStore::customLanguagePacksDirectory();
    fs::path suite = ZelkLocalizationStore::sharedSuiteLocalizationsDirectory();
    ZelkLocalizationStore store{{extra}};

    std::string text(std::string_view en, L language, std::string_view tr = "") {
        return store.resolve(std::nullopt, en, tr, language);
    }
};

TEST_F(LocalizationStore, FolderOrderIsExtraCustomBundleSuiteThenSources) {
    const auto folders = store.candidateDirectories();
    ASSERT_EQ(folders.size(), 5u);
    EXPECT_EQ(folders[0], extra);
    EXPECT_EQ(folders[1], home.dataHome() / "Halvero/Localizations/Custom");
    EXPECT_EQ(folders[2], bundle);
    EXPECT_EQ(folders[3], home.dataHome() / "Halvero/Localizations");
    EXPECT_EQ(folders[4].filename(), "Localizations");
}

TEST_F(LocalizationStore, EnglishAndTurkishNeverReadCatalogs) {
    writeTextFile(extra / "tr.json", R"j({"Open":"Katalog"})j");
    writeTextFile(extra / "en.json", R"j({"Open":"Catalog"})j");
    EXPECT_EQ(text("Open", L::en, "Aç"), "Open");
    EXPECT_EQ(text("Open", L::tr, "Aç"), "Aç");
    EXPECT_EQ(text("Open", L::tr, ""), "Open");
}

TEST_F(LocalizationStore, OverridesWinInEveryLanguageAndEmptyOnesAreIgnored) {
    writeTextFile(extra / "de.json", R"j({"Open":"Öffnen","Save":"Sichern"})j");
    const auto pack = writeTextFile(home.path() / "overrides.json",
                                    R"j({"open.button":"Los","Save":"","Close":"Zu"})j");
    store.loadJSONPack(pack);
    EXPECT_EQ(store.resolve("open.button", "Open", "Aç", L::tr), "Los");
    EXPECT_EQ(store.resolve("missing.key", "Close", "Kapat", L::en), "Zu");
    EXPECT_EQ(text("Save", L::de), "Sichern");
    EXPECT_EQ(store.string("open.button", "Open", "Aç", L::de), "Los");

    store.clearCustomPack();
    EXPECT_EQ(store.resolve("open.button", "Open", "Aç", L::tr), "Aç");
}

TEST_F(LocalizationStore, ExplicitKeyIsLookedUpBeforeTheEnglishText) {
    writeTextFile(extra / "de.json", R"j({"menu.open":"Datei öffnen","Open":"Öffnen"})j");
    EXPECT_EQ(store.resolve("menu.open", "Open", "", L::de), "Datei öffnen");
    EXPECT_EQ(store.resolve("menu.other", "Open", "", L::de), "Öffnen");
}

TEST_F(LocalizationStore, FallbackParentsThenEnglish) {
    writeTextFile(extra / "pt-BR.json", R"j({"Open":"Abrir","Close":"Fechar"})j");
    writeTextFile(extra / "pt-PT.json", R"j({"Open":"Abrir (PT)"})j");
    writeTextFile(extra / "zh-Hans.json", R"j({"Open":"打开"})j");
    writeTextFile(extra / "es.json", R"j({"Other":"Otro"})j");
    EXPECT_EQ(text("Open", L::ptPT), "Abrir (PT)");
    EXPECT_EQ(text("Close", L::ptPT), "Fechar");
    EXPECT_EQ(text("Quit", L::ptPT), "Quit");
    EXPECT_EQ(text("Open", L::zhHant), "打开");
    EXPECT_EQ(text("Open", L::es), "Open");
}

TEST_F(LocalizationStore, EmptyTranslationsAreDroppedSoEnglishShows) {
    writeTextFile(extra / "fr.json", R"j({"Open":"","Close":"Fermer"})j");
    writeTextFile(suite / "fr.json", R"j({"Open":"Ouvrir (suite)"})j");
    EXPECT_EQ(text("Open", L::fr), "Ouvrir (suite)");
    EXPECT_EQ(text("Close", L::fr), "Fermer");
}

TEST_F(LocalizationStore, HigherPriorityFolderWinsPerEntry) {
    writeTextFile(suite / "de.json", R"j({"A":"suite","B":"suite","C":"suite","D":"suite"})j");
    writeTextFile(bundle / "de.json", R"j({"A":"bundle","B":"bundle","C":"bundle"})j");
    writeTextFile(custom / "de.json", R"j({"A":"custom","B":"custom"})j");
    writeTextFile(extra / "de.json", R"j({"A":"extra"})j");
    EXPECT_EQ(text("A", L::de), "extra");
    EXPECT_EQ(text("B", L::de), "custom");
    EXPECT_EQ(text("C", L::de), "bundle");
    EXPECT_EQ(text("D", L::de), "suite");
}

TEST_F(LocalizationStore, NewestRegisteredFolderComesFirstWithoutDuplicates) {
    const fs::path second = home.path() / "second";
    writeTextFile(extra / "de.json", R"j({"A":"first"})j");
    writeTextFile(second / "de.json", R"j({"A":"second"})j");
    EXPECT_EQ(text("A", L::de), "first");

    store.registerSearchDirectory(second);
    EXPECT_EQ(text("A", L::de), "second");

    // Registering again changes no order but still empties the cache.
    writeTextFile(second / "de.json", R"j({"A":"second, edited"})j");
    store.registerSearchDirectory(second);
    EXPECT_EQ(store.extraSearchDirectories(), (std::vector<fs::path>{second, extra}));
    EXPECT_EQ(text("A", L::de), "second, edited");
}

TEST_F(LocalizationStore, CatalogsAreCachedUntilReloaded) {
    EXPECT_EQ(text("Open", L::it), "Open");
    writeTextFile(extra / "it.json", R"j({"Open":"Apri"})j");
    EXPECT_EQ(text("Open", L::it), "Open");
    store.reloadCatalogs();
    EXPECT_EQ(text("Open", L::it), "Apri");
}

TEST_F(LocalizationStore, CompressedCatalogHidesThePlainOneUnlessDamaged) {
    writeBytes(extra / "de.json.lzfse", storedLzfse(R"j({"Open":"Öffnen (lzfse)"})j"));
    writeTextFile(extra / "de.json", R"j({"Open":"Öffnen (json)","Close":"Schließen (json)"})j");
    EXPECT_EQ(text("Open", L::de), "Öffnen (lzfse)");
    EXPECT_EQ(text("Close", L::de), "Close");

    std::filesystem::copy_file(testing::sharedFixturesDir() / "lzfse/medium-bitflip.json.lzfse",
                               extra / "de.json.lzfse", fs::copy_options::overwrite_existing);
    store.reloadCatalogs();
    EXPECT_EQ(text("Open", L::de), "Öffnen (json)");
}

TEST_F(LocalizationStore, ReadsCatalogsCompressedByAReferenceEncoder) {
    fs::create_directories(custom);
    fs::copy_file(testing::sharedFixturesDir() / "lzfse/tiny.json.lzfse", custom / "de.json.lzfse");
    EXPECT_EQ(text("Close", L::de), "Schließen");
    EXPECT_EQ(text("Open", L::de), "Öffnen");
}

TEST_F(LocalizationStore, PackAndFlatShapes) {
    struct Case {
        const char* name;
        const char* document;
        const char* key;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"pack", R"j({"code":"de","isRTL":false,"strings":{"Open":"Öffnen"},"templates":{}})j", "Open", "Öffnen"},
        // A pack with nothing to look up is read again as a flat object of strings.
        {"empty pack of strings", R"j({"code":"de","nativeName":"Deutsch"})j", "code", "de"},
        // ...and one holding a non-string value is neither: the folder's next file counts.
        {"empty pack with a flag", R"j({"code":"de","isRTL":false})j", "Open", "Öffnen (next)"},
        {"pack with a wrongly typed value", R"j({"strings":{"Open":1}})j", "Open", "Öffnen (next)"},
        {"not JSON", R"j({"Open":)j", "Open", "Öffnen (next)"},
        {"an array", R"j(["Open"])j", "Open", "Öffnen (next)"},
    };
    for (const Case& c : cases) {
        writeBytes(extra / "de.json.lzfse", storedLzfse(c.document));
        writeTextFile(extra / "de.json", R"j({"Open":"Öffnen (next)"})j");
        store.reloadCatalogs();
        EXPECT_EQ(text(c.key, L::de), c.expected) << c.name;
    }
}

TEST_F(LocalizationStore, TemplatesTranslateTextsWithVariableParts) {
    writeTextFile(extra / "de.json", R"j({"templates":{
        "Deleted {0} files": "{0} Dateien gelöscht",
        "Deleted {0} files in {1}": "In {1}: {0} Dateien gelöscht",
        "Mo{0}": "Montag {0}",
        "{0} remaining": "noch {0}",
        "{0}": "nur",
        "{0}x": "zu kurz",
        "{0} and {1}": "nie",
        "Copy {0}": "Kopie: {0}",
        "Copy {0} now": "Jetzt {0} kopieren",
        "Copy {0} to {1} now": "{1} ← {0} ({0})",
        "Skip {1} then {0}": "nie",
        "Grüße an {0}": "Hallo {0}",
        "{0}\r\nok": "{0} fertig"
    }})j");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Deleted 12 files", "12 Dateien gelöscht"},
        {"Deleted 3 files in Trash", "In Trash: 3 Dateien gelöscht"},
        {"Mo 9:00", "Montag  9:00"},
        {"5 items remaining", "noch 5 items"},
        // All three "Copy" templates fit; the one with the most literal text wins.
        {"Copy a to b now", "b ← a (a)"},
        {"Copy a now", "Jetzt a kopieren"},
        {"Copy a", "Kopie: a"},
        // Missing variable parts leave a capture empty: no match.
        {"Deleted  files", "Deleted  files"},
        {"Copy  to b now", "Jetzt  to b kopieren"},
        {"a and b", "a and b"},
        {"zx", "zx"},
        {"Skip 1 then 0", "Skip 1 then 0"},
        // Characters, not bytes, key the indexes: "Grü" and the CR LF pair as one character.
        {"Grüße an Ada", "Hallo Ada"},
        {"done\r\nok", "done fertig"},
    };
    for (const auto& [en, expected] : cases) {
        EXPECT_EQ(text(en, L::de), expected) << en;
    }
}

TEST_F(LocalizationStore, ExactStringsBeatTemplates) {
    writeTextFile(extra / "de.json", R"j({"strings":{"Deleted 1 files":"Eine Datei gelöscht"},
                                        "templates":{"Deleted {0} files":"{0} Dateien gelöscht"}})j");
    EXPECT_EQ(text("Deleted 1 files", L::de), "Eine Datei gelöscht");
    EXPECT_EQ(text("Deleted 2 files", L::de), "2 Dateien gelöscht");
}

TEST_F(LocalizationStore, CapturedTextThatLooksLikeAPlaceholderIsKeptAsItIs) {
    writeTextFile(extra / "de.json",
                  R"j({"templates":{"Deleted {0} files in {1}":"In {1}: {0} Dateien gelöscht"}})j");
    EXPECT_EQ(text("Deleted {1} files in Trash", L::de), "In Trash: {1} Dateien gelöscht");
}

TEST_F(LocalizationStore, OverrideFileErrorsKeepThePreviousOverrides) {
    store.loadJSONPack(writeTextFile(home.path() / "good.json", R"j({"strings":{"Open":"Custom open"}})j"));
    EXPECT_EQ(text("Open", L::en), "Custom open");

    const std::vector<std::pair<fs::path, ZelkLocalizationError::Kind>> failures = {
        {home.path() / "missing.json", ZelkLocalizationError::readFailed},
        {writeTextFile(home.path() / "bad.json", R"j({"strings":{"Open":true}})j"), ZelkLocalizationError::decodingFailed},
        {writeTextFile(home.path() / "broken.json", "{"), ZelkLocalizationError::decodingFailed},
        {writeTextFile(home.path() / "bad.json.lzfse", "bvx2 not really"), ZelkLocalizationError::decompressionFailed},
    };
    for (const auto& [path, kind] : failures) {
        try {
            store.loadJSONPack(path);
            ADD_FAILURE() << path << " loaded";
        } catch (const ZelkLocalizationError& error) {
            EXPECT_EQ(error.kind(), kind) << path;
            EXPECT_NE(error.description(L::en).find(path.string()), std::string::npos);
            EXPECT_NE(error.description(L::tr), error.description(L::en));
        }
        EXPECT_EQ(text("Open", L::en), "Custom open");
    }

    writeBytes(home.path() / "packed.json.lzfse", storedLzfse(R"j({"Open":"Packed open"})j"));
    store.loadJSONPack(home.path() / "packed.json.lzfse");
    EXPECT_EQ(text("Open", L::ja), "Packed open");
}

TEST_F(LocalizationStore, ConcurrentLookupsAndReloadsAgree) {
    writeTextFile(extra / "de.json", R"j({"Open":"Öffnen"})j");
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (text("Open", L::de) != "Öffnen") {
                    ++wrong;
                }
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        store.reloadCatalogs();
        store.registerSearchDirectory(extra);
    }
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace zelk
