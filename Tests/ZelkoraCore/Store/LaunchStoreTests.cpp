#include "ZelkoraCore/Store/LaunchStore.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/JsonDocuments.hpp"
#include "Support/ResourceBound.hpp"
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

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t previous_;
};

// Loads on another thread; a load that blocks (a FIFO read without a writer) is unblocked by
// opening the FIFO's other end, so that the test reports the hang instead of hanging.
LaunchStore::Loaded loadWithoutHanging(const LaunchStore& store) {
    auto pending = std::async(std::launch::async, [&] { return store.loadReporting(); });
    if (pending.wait_for(std::chrono::duration<double>(zelk::test::boundSeconds(5))) ==
        std::future_status::timeout) {
        const int writer = ::open(store.stateFileURL().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            ::close(writer);
        }
        ADD_FAILURE() << "loading the state blocked";
    }
    return pending.get();
}

// A state document with one more member, `extra`, that the state ignores.
std::string withExtraMember(const std::string& extra) {
    std::string text = readTextFile(fixture());
    text.insert(text.find('{') + 1, "\"extra\" : " + extra + ",");
    return text;
}

// A row per shape of a hostile state file. Running as root, permission bits stop no read, so
// "unreadable" is a folder in the file's place or text that is not UTF-8. One that cannot be used
// is reported with the file and the reason, gives the defaults, and is left exactly as it is by
// the load; set aside, its content is copied beside it, or an entry that cannot be read is moved,
// never what a link names; the save after that writes a fresh file and creates no folder
// anywhere else.
TEST(LaunchStore, UnusableStateFilesAreReportedAndKept) {
    std::string wrongValue = readTextFile(fixture());
    wrongValue.replace(wrongValue.find("\"count\" : 3"), 11, "\"count\" : 1.5");
    const std::string nested1000 = std::string(999, '[') + "1" + std::string(999, ']');
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason; // nullptr: the file reads
        bool copied = true; // set aside by a copy (else the entry is moved)
        std::size_t maxPeakGrowth = 0;
    };
    auto writing = [](std::string text) { return [text](const fs::path& file) { writeTextFile(file, text); }; };
    const std::vector<Case> cases = {
        {"a value 1000 levels deep", writing(withExtraMember(nested1000)), nullptr},
        {"a value 1001 levels deep", writing(withExtraMember("[" + nested1000 + "]")),
         "nested deeper than 1000 levels"},
        {"a NUL and a second document", writing(readTextFile(fixture()) + std::string(1, '\0') + "{\"config\":{}}"),
         "invalid character NUL"},
        {"wrong value", writing(wrongValue), "key \"count\" must be an integer"},
        {"nested 50,000", writing("{\"config\":" + std::string(50000, '[') + std::string(50000, ']') + "}"),
         "nested deeper than 1000 levels"},
        {"bad UTF-8", writing("{\"config\":\"caf\xe9\"}"), "not valid JSON"},
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "not a regular file but a FIFO", false},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         "not a regular file but a device", false},
        {"folder", [](const fs::path& file) { fs::create_directories(file); },
         "not a regular file but a directory", false},
        {"beyond 64 MiB",
         [](const fs::path& file) {
             { std::ofstream create(file); }
             fs::resize_file(file, (std::uintmax_t{64} << 20) + 1); // sparse
         },
         "larger than 67108864 bytes", false},
        {"link to nowhere", [](const fs::path& file) { fs::create_symlink("elsewhere/nowhere.json", file); },
         "a link to elsewhere/nowhere.json, which does not exist", false},
        // Last: the process's peak only grows. 8 MiB of "{}," took 23 times its size to refuse.
        {"empty objects by the million",
         [](const fs::path& file) { writeTextFile(file, "{\"config\":" + zelk::test::emptyObjects(8u << 20) + "}"); },
         "too many values for a document of", true, zelk::test::mebibytes(8 * 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const LaunchStore store;
        fs::create_directories(store.directoryURL());
        c.make(store.stateFileURL());
        const auto before = fs::symlink_status(store.stateFileURL()).type();
        const auto bytesBefore =
            fs::is_regular_file(store.stateFileURL()) && fs::file_size(store.stateFileURL()) < 1000000
                ? readTextFile(store.stateFileURL())
                : std::string();

        LaunchStore::Loaded loaded;
        const auto use = zelk::test::measureResources([&] { loaded = loadWithoutHanging(store); });
        if (c.maxPeakGrowth != 0) {
            EXPECT_LT(use.peakGrowthBytes, zelk::test::boundBytes(c.maxPeakGrowth));
        }
        if (c.reason == nullptr) {
            EXPECT_FALSE(loaded.unusableFile.has_value()) << loaded.unusableFile->what();
            EXPECT_EQ(loaded.state, store.load());
            EXPECT_FALSE(store.setAsideUnusableStateFile().has_value());
            continue;
        }
        ASSERT_TRUE(loaded.unusableFile.has_value());
        EXPECT_EQ(loaded.unusableFile->kind(), LaunchStoreError::Kind::stateFile);
        const std::string text = loaded.unusableFile->description(zelk::ZelkLanguage::en);
        EXPECT_NE(text.find(store.stateFileURL().string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(loaded.state.snippets.size(), 6u);
        EXPECT_EQ(fs::symlink_status(store.stateFileURL()).type(), before);
        if (!bytesBefore.empty()) {
            EXPECT_EQ(readTextFile(store.stateFileURL()), bytesBefore);
        }
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(store.directoryURL())) {
            ++entries;
        }
        EXPECT_EQ(entries, 1u) << "nothing is written beside it";

        const auto aside = store.setAsideUnusableStateFile();
        ASSERT_TRUE(aside.has_value());
        EXPECT_TRUE(aside->filename().string().starts_with("launch-state.damaged-")) << *aside;
        EXPECT_EQ(fs::symlink_status(*aside).type(), c.copied ? fs::file_type::regular : before);
        EXPECT_EQ(fs::exists(fs::symlink_status(store.stateFileURL())), c.copied);
        if (!bytesBefore.empty()) {
            EXPECT_EQ(readTextFile(*aside), bytesBefore);
        }
        EXPECT_FALSE(store.setAsideUnusableStateFile().has_value()) << "set aside once";
        ASSERT_TRUE(store.save(loaded.state));
        EXPECT_EQ(store.load(), loaded.state);
        EXPECT_EQ(damagedCopies(store.directoryURL()).size(), 1u);
        EXPECT_FALSE(fs::exists(store.directoryURL() / "elsewhere")) << "no folder made where a link points";
    }
}

// Every set-aside copy holds someone's data, but a writer that keeps breaking the file must not
// fill the folder: the newest five of each kind stay.
TEST(LaunchStore, KeepsTheNewestFiveSetAsideCopies) {
    TempHome home;
    const LaunchStore store;
    (void)store.load();
    for (int i = 0; i < 8; ++i) {
        writeTextFile(store.stateFileURL(), "{\"broken\": " + std::to_string(i));
        ASSERT_TRUE(store.setAsideUnusableStateFile().has_value()) << i;
    }
    std::set<std::string> kept;
    for (const auto& copy : damagedCopies(store.directoryURL())) {
        kept.insert(readTextFile(copy));
    }
    EXPECT_EQ(kept, (std::set<std::string>{"{\"broken\": 3", "{\"broken\": 4", "{\"broken\": 5", "{\"broken\": 6",
                                           "{\"broken\": 7"}));
}

TEST(LaunchStore, StateFilesAndBackupsArePrivateWhateverTheUmask) {
    TempHome home;
    ScopedUmask umask(022);
    const LaunchStore store;
    (void)store.load();
    EXPECT_EQ(modeOf(store.stateFileURL()), 0600u);

    const fs::path backup = home.path() / "backups/zelkora.json";
    store.exportBackup(store.load(), backup);
    EXPECT_EQ(modeOf(backup), 0600u);
    // A file the user opened up on purpose stays as open as it was.
    fs::permissions(backup, fs::perms(0640));
    fs::permissions(store.stateFileURL(), fs::perms(0640));
    store.exportBackup(store.load(), backup);
    ASSERT_TRUE(store.save(store.load()));
    EXPECT_EQ(modeOf(backup), 0640u);
    EXPECT_EQ(modeOf(store.stateFileURL()), 0640u);

    writeTextFile(store.stateFileURL(), "damaged");
    ASSERT_TRUE(store.save(LaunchStore::defaultState()));
    const auto copies = damagedCopies(store.directoryURL());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(modeOf(copies.front()), 0600u);
}

// Watches a folder and, the moment a temporary file for the state file appears there, moves a
// saved state into place, as another program saving at that moment would. Owns its thread.
class SaveWhenATemporaryFileAppears {
  public:
    SaveWhenATemporaryFileAppears(const fs::path& folder, const fs::path& prepared, const fs::path& target)
        : inotify_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), stop_(::eventfd(0, EFD_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(inotify_, folder.c_str(), IN_CREATE), 0);
        thread_ = std::thread([this, prepared, target] { watch(prepared, target); });
    }
    ~SaveWhenATemporaryFileAppears() {
        const std::uint64_t one = 1;
        EXPECT_EQ(::write(stop_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        thread_.join();
        ::close(inotify_);
        ::close(stop_);
    }
    SaveWhenATemporaryFileAppears(const SaveWhenATemporaryFileAppears&) = delete;
    SaveWhenATemporaryFileAppears& operator=(const SaveWhenATemporaryFileAppears&) = delete;

  private:
    void watch(const fs::path& prepared, const fs::path& target) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
        // The event is queued when the file is created, before the load returns and asks to
        // stop, so pending events are always handled first.
        while (::poll(fds, 2, -1) > 0) {
            if ((fds[0].revents & POLLIN) == 0) {
                return;
            }
            alignas(inotify_event) char buffer[4096];
            const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string_view(event->name).starts_with(".launch-state.json.tmp")) {
                    ::rename(prepared.c_str(), target.c_str());
                    return;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int inotify_;
    int stop_;
    std::thread thread_;
};

// Another program's save that lands while a first run writes its defaults always survives, and
// the first run then uses it. Repeated, since either side may win a single round.
TEST(LaunchStore, AFirstRunNeverReplacesAStateSavedMeanwhile) {
    TempHome home;
    const std::string saved = readTextFile(fixture());
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const LaunchStore store(home.path() / ("round-" + std::to_string(round)));
        const fs::path prepared = writeTextFile(home.path() / "prepared.json", saved);
        fs::create_directories(store.directoryURL());
        LaunchStore::Loaded loaded;
        {
            SaveWhenATemporaryFileAppears other(store.directoryURL(), prepared, store.stateFileURL());
            loaded = store.loadReporting();
        }
        ASSERT_EQ(readTextFile(store.stateFileURL()), saved);
        EXPECT_FALSE(loaded.unusableFile.has_value());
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

namespace zelkora {
namespace {

std::vector<fs::path> outsideCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("launch-state.outside-")) {
            copies.push_back(entry.path());
        }
    }
    return copies;
}

// Another program (the command-line tool, an editor) writes the file while the app holds it.
TEST(LaunchStore, AnOutsideSaveIsReadAgainOrKeptBesideButNeverLost) {
    TempHome home;
    const LaunchStore app;
    LaunchPersistedState state = app.load();
    EXPECT_FALSE(app.reloadIfChangedOnDisk()) << "nothing changed since the load";

    // Our own saves are no outside change.
    state.snippets.resize(3);
    const auto ours = app.save(state);
    ASSERT_TRUE(ours);
    EXPECT_FALSE(ours->keptOutsideVersion);
    EXPECT_FALSE(app.reloadIfChangedOnDisk());

    // An outside save seen in time is read again, once.
    LaunchPersistedState outside = state;
    outside.snippets.resize(1);
    ASSERT_TRUE(LaunchStore().save(outside));
    const auto reread = app.reloadIfChangedOnDisk();
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, outside);
    EXPECT_FALSE(app.reloadIfChangedOnDisk());
    const auto afterReload = app.save(*reread);
    ASSERT_TRUE(afterReload);
    EXPECT_FALSE(afterReload->keptOutsideVersion) << "what was read again is no conflict";

    // An outside save that our save overtakes is kept beside, byte for byte.
    LaunchPersistedState other = outside;
    other.webSearches.resize(2);
    ASSERT_TRUE(LaunchStore().save(other));
    const std::string otherBytes = readTextFile(app.stateFileURL());
    LaunchPersistedState mine = outside;
    mine.snippets.clear();
    const auto overtaking = app.save(mine);
    ASSERT_TRUE(overtaking);
    ASSERT_TRUE(overtaking->keptOutsideVersion);
    EXPECT_EQ(readTextFile(*overtaking->keptOutsideVersion), otherBytes);
    EXPECT_EQ(outsideCopies(app.directoryURL()), std::vector<fs::path>{*overtaking->keptOutsideVersion});
    EXPECT_EQ(app.load(), mine);

    // Half a hand edit is not taken in; the next save sets it aside as damaged instead.
    writeTextFile(app.stateFileURL(), otherBytes.substr(0, 40));
    EXPECT_FALSE(app.reloadIfChangedOnDisk());
    const auto overDamaged = app.save(mine);
    ASSERT_TRUE(overDamaged);
    EXPECT_FALSE(overDamaged->keptOutsideVersion);
    EXPECT_EQ(outsideCopies(app.directoryURL()).size(), 1u);
}

} // namespace
} // namespace zelkora
