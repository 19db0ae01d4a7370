#include "ZelkoraCore/Store/LaunchStore.hpp"

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelkora {
namespace {

namespace fs = std::filesystem;
using zelk::testing::readTextFile;
using zelk::testing::TempHome;
using zelk::testing::testsDir;
using zelk::testing::writeTextFile;

fs::path fixture() { return testsDir() / "ZelkoraCore/Fixtures/State/launch-state.json"; }

std::set<std::string> snippetIDs(const LaunchPersistedState& state) {
    std::set<std::string> ids;
    for (const auto& snippet : state.snippets) {
        ids.insert(snippet.id.string());
    }
    return ids;
}

std::vector<fs::path> damagedCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("launch-state.damaged-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST(LaunchStore, FirstRunCreatesFoldersAndWritesTheDefaults) {
    TempHome home;
    const LaunchStore store;
    EXPECT_EQ(store.stateFileURL(), home.dataHome() / "Halvero/Zelkora/launch-state.json");
    EXPECT_FALSE(fs::exists(home.dataHome() / "Halvero"));

    const LaunchPersistedState state = store.load();
    ASSERT_TRUE(fs::exists(store.stateFileURL()));
    EXPECT_EQ(LaunchStore::decodeBackupJSON(readTextFile(store.stateFileURL())), state);
    ASSERT_EQ(state.snippets.size(), 6u);
    EXPECT_EQ(state.snippets[3].templateText, "¯\\_(ツ)_/¯");
    EXPECT_EQ(state.snippets[4].templateText, "Best regards,\nSent via Halvero — {{isoDate}}");
    ASSERT_EQ(state.webSearches.size(), 6u);
    EXPECT_EQ(state.webSearches[5].keyword, "tr");
    for (const auto& shortcut : state.webSearches) {
        EXPECT_TRUE(shortcut.urlTemplate.starts_with("https://")) << shortcut.urlTemplate;
        EXPECT_TRUE(shortcut.resolvedURL("a b").has_value()) << shortcut.urlTemplate;
    }
    EXPECT_TRUE(state.frecency.empty());
    EXPECT_EQ(state.config.palette, zelk::ZelkProductPalette::deepViolet);
    EXPECT_EQ(state.config.language, zelk::ZelkLanguage::current());
    EXPECT_TRUE(state.config.paletteHotkeyEnabled && state.config.expanderEnabled &&
                state.config.liveCurrencyRefreshEnabled && !state.config.showSuiteFirst);
}

TEST(LaunchStore, StateFileRoundTripsByteForByte) {
    const std::string bytes = readTextFile(fixture());
    const LaunchPersistedState state = LaunchStore::decodeBackupJSON(bytes);
    EXPECT_EQ(state.config.language, zelk::ZelkLanguage::tr);
    EXPECT_EQ(state.frecency.at("app:/Applications/Tools/My App.app").count, 3);
    EXPECT_EQ(state.snippets[1].title, "Shrug \"Emoticon\"");
    EXPECT_EQ(LaunchStore::encodeBackupJSON(state), bytes);
}

TEST(LaunchStore, SaveThenLoadGivesTheSameStateInWholeSeconds) {
    TempHome home;
    const LaunchStore store(home.path() / "custom");
    EXPECT_EQ(store.stateFileURL(), home.path() / "custom/launch-state.json");
    LaunchPersistedState state = LaunchStore::decodeBackupJSON(readTextFile(fixture()));
    const auto instant = zelk::dateFromSecondsSince1970(1'766'000'000.75);
    state.frecency["web:g"] = FrecencyRecord{2, instant};
    ASSERT_TRUE(store.save(state));
    const LaunchPersistedState loaded = store.load();
    EXPECT_EQ(loaded.frecency.at("web:g").lastUsedAt, zelk::dateFromSecondsSince1970(1'766'000'000));
    state.frecency["web:g"].lastUsedAt = zelk::dateFromSecondsSince1970(1'766'000'000);
    EXPECT_EQ(loaded, state);
    EXPECT_NE(readTextFile(store.stateFileURL()).find(R"("app:\/Applications\/Tools\/My App.app")"), std::string::npos);
}

// Each of these loses the whole document to the defaults, and leaves the file as it was.
TEST(LaunchStore, UndecodableFilesGiveTheDefaultsAndStayUntouched) {
    const std::string good = readTextFile(fixture());
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::vector<std::string> damaged{
        "{ not json",
        replaced("    \"liveCurrencyRefreshEnabled\" : true,\n", ""),
        replaced("\"deepCoral\"", "\"deepPink\""),
        replaced("    \"language\" : \"tr\",\n", ""),
        replaced("\"2025-01-01T00:00:00Z\"", "\"\""),
        replaced("\"usageCount\" : 7", "\"usageCount\" : 7.5"),
        replaced("\"isEnabled\" : false", "\"isEnabled\" : null"),
        "[]",
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text.substr(0, 60));
        TempHome home;
        const LaunchStore store;
        writeTextFile(store.stateFileURL(), text);
        const auto first = store.load();
        const auto second = store.load();
        EXPECT_EQ(first.snippets.size(), 6u);
        EXPECT_EQ(first.config, second.config);
        EXPECT_NE(snippetIDs(first), snippetIDs(second)); // fresh defaults each time
        EXPECT_EQ(readTextFile(store.stateFileURL()), text);
    }
}

TEST(LaunchStore, AnUnknownLanguageCodeKeepsTheRestOfTheState) {
    for (const std::string language : {"\"xx-YY\"", "null", "\"system\"", "\" de \""}) {
        SCOPED_TRACE(language);
        TempHome home;
        const LaunchStore store;
        std::string text = readTextFile(fixture());
        text.replace(text.find("\"tr\""), 4, language);
        writeTextFile(store.stateFileURL(), text);
        const auto state = store.load();
        EXPECT_EQ(state.config.language,
                  language == "\" de \"" ? zelk::ZelkLanguage::de : zelk::ZelkLanguage::systemResolved());
        EXPECT_EQ(state.snippets.size(), 2u);
        EXPECT_EQ(state.config.palette, zelk::ZelkProductPalette::deepCoral);
    }
}

TEST(LaunchStore, TheFirstSaveKeepsADamagedFileBesideItself) {
    TempHome home;
    const LaunchStore store;
    const std::string damaged = readTextFile(fixture()).substr(0, 200);
    writeTextFile(store.stateFileURL(), damaged);
    LaunchPersistedState state = store.load();
    state.snippets.resize(1);
    ASSERT_TRUE(store.save(state));

    const auto copies = damagedCopies(store.directoryURL());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readTextFile(copies.front()), damaged);
    const std::string name = copies.front().filename().string();
    // launch-state.damaged-yyyyMMdd-HHmmss.json
    EXPECT_EQ(name.size(), std::string("launch-state.damaged-20261221-120547.json").size()) << name;
    EXPECT_EQ(store.load(), state);

    // Later saves over a good file keep no more copies.
    ASSERT_TRUE(store.save(state));
    EXPECT_EQ(damagedCopies(store.directoryURL()).size(), 1u);
}

TEST(LaunchStore, AnUnreadableStateFileIsNeitherReplacedOnLoadNorLostOnSave) {
    TempHome home;
    const LaunchStore store;
    // A folder in the file's place cannot be read as a file, whoever runs the test.
    fs::create_directories(store.stateFileURL());
    writeTextFile(store.stateFileURL() / "inside.txt", "keep me");
    const auto state = store.load();
    EXPECT_EQ(state.snippets.size(), 6u);
    EXPECT_TRUE(fs::is_directory(store.stateFileURL()));

    ASSERT_TRUE(store.save(state));
    EXPECT_EQ(store.load(), state);
    const auto copies = damagedCopies(store.directoryURL());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readTextFile(copies.front() / "inside.txt"), "keep me");
}

TEST(LaunchStore, LoadSurvivesAFolderThatCannotBeCreatedAndSaveReportsIt) {
    TempHome home;
    writeTextFile(home.path() / "blocker", "a file where a folder should be");
    const LaunchStore store(home.path() / "blocker/Zelkora");
    const auto state = store.load();
    EXPECT_EQ(state.snippets.size(), 6u);
    const auto saved = store.save(state);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind(), LaunchStoreError::Kind::stateFile);
    EXPECT_NE(saved.error().detail().find((home.path() / "blocker").string()), std::string::npos)
        << saved.error().detail();
    EXPECT_TRUE(fs::is_regular_file(home.path() / "blocker"));
}

TEST(LaunchStore, ExportCreatesFoldersAndReplacesFiles) {
    TempHome home;
    const LaunchStore store;
    const auto state = LaunchStore::decodeBackupJSON(readTextFile(fixture()));
    const fs::path target = home.path() / "backups/nested/state.json";
    store.exportBackup(state, target);
    EXPECT_EQ(readTextFile(target), readTextFile(fixture()));
    store.exportBackup(LaunchStore::defaultState(), target);
    EXPECT_EQ(LaunchStore::decodeBackupJSON(readTextFile(target)).snippets.size(), 6u);

    writeTextFile(home.path() / "file", "x");
    EXPECT_THROW(store.exportBackup(state, home.path() / "file/state.json"), LaunchStoreError);
}

TEST(LaunchStore, ImportReplacesTheStateOnlyWithAValidBackup) {
    TempHome home;
    const LaunchStore store;
    const auto before = store.load();
    const std::string stateBefore = readTextFile(store.stateFileURL());

    writeTextFile(home.path() / "bad.json", R"({"config":{}})");
    EXPECT_THROW(store.importBackup(home.path() / "bad.json"), LaunchStoreError);
    EXPECT_THROW(store.importBackup(home.path() / "missing.json"), LaunchStoreError);
    EXPECT_EQ(readTextFile(store.stateFileURL()), stateBefore);

    const auto imported = store.importBackup(fixture());
    EXPECT_EQ(imported.snippets.size(), 2u);
    EXPECT_EQ(readTextFile(store.stateFileURL()), readTextFile(fixture()));
    EXPECT_EQ(store.load(), imported);
}

TEST(LaunchStore, ErrorsDescribeThemselvesInBothLanguages) {
    try {
        (void)LaunchStore::decodeBackupJSON("nope");
        FAIL() << "decoding must fail";
    } catch (const LaunchStoreError& error) {
        EXPECT_EQ(error.kind(), LaunchStoreError::Kind::decoding);
        EXPECT_NE(error.description(zelk::ZelkLanguage::en), error.description(zelk::ZelkLanguage::tr));
    }
}

} // namespace
} // namespace zelkora
