#include "ZelkoraCore/Store/LaunchStore.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <chrono>
#include <random>
#include <system_error>
#include <utility>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"

namespace zelkora {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view stateFileName = "launch-state.json";
// Far beyond any real state (a few kilobytes), small enough to hold in memory without harm.
constexpr std::size_t maxStateFileBytes = std::size_t{64} << 20;

// Snippet and shortcut identities are not secrets: when the secure source fails, a seeded
// generator still gives distinct identifiers rather than no defaults at all.
zelk::crypto::Uuid freshUuid() {
    if (auto uuid = zelk::crypto::Uuid::random()) {
        return *uuid;
    }
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    zelk::crypto::Uuid uuid;
    for (auto& byte : uuid.bytes) {
        byte = static_cast<std::uint8_t>(generator());
    }
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);
    return uuid;
}

TextExpansionSnippet snippet(std::string trigger, std::string title, std::string templateText) {
    return {freshUuid(), std::move(trigger), std::move(title), std::move(templateText), 0, true};
}

WebSearchShortcut shortcut(std::string keyword, std::string title, std::string urlTemplate) {
    return {freshUuid(), std::move(keyword), std::move(title), std::move(urlTemplate)};
}

// "2026-12-21T12:05:47Z" -> "20261221-120547".
std::string compactUtcStamp(zelk::Date now) {
    std::string stamp;
    for (const char c : zelk::iso8601::formatSeconds(now)) {
        if (c >= '0' && c <= '9') {
            stamp.push_back(c);
        } else if (c == 'T') {
            stamp.push_back('-');
        }
    }
    return stamp;
}

std::string asidePrefix(std::string_view kind) {
    return "launch-state." + std::string(kind) + "-";
}

// "20261221-120547" and "20261221-120547-3" in the order they were made: the stamp, then the
// number of the copy within that second (1 for none).
std::pair<std::string, long> asideOrder(std::string_view stem) {
    if (stem.size() > 16 && stem[15] == '-') {
        long n = 0;
        for (const char c : stem.substr(16)) {
            n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : n;
        }
        return {std::string(stem.substr(0, 15)), n};
    }
    return {std::string(stem), 1};
}

fs::path unusedAsidePath(const fs::path& directory, std::string_view kind) {
    const std::string stamp = compactUtcStamp(std::chrono::system_clock::now());
    const std::string stem = asidePrefix(kind) + stamp;
    // Numbered past every copy of the same second, never into the gap a removed one left, so the
    // names keep the order the copies were made in.
    long highest = 0;
    for (const fs::path& entry : zelk::platform::visibleEntriesInNameOrder(directory)) {
        const std::string name = entry.filename().string();
        if (name.starts_with(stem) && name.ends_with(".json")) {
            highest = std::max(highest, asideOrder(std::string_view(name).substr(asidePrefix(kind).size(),
                                                   name.size() - asidePrefix(kind).size() - 5)).second);
        }
    }
    return directory / (highest == 0 ? stem + ".json" : stem + "-" + std::to_string(highest + 1) + ".json");
}

} // namespace

LaunchStore::LaunchStore(std::optional<fs::path> directoryURL)
    : directoryURL_(directoryURL ? std::move(*directoryURL)
                                 : zelk::platform::applicationSupportDirectory() / "Halvero" / "Zelkora"),
      stateFileURL_(directoryURL_ / stateFileName) {}

LaunchStoreError LaunchStore::unusable(const std::string& reason) const {
    return LaunchStoreError(LaunchStoreError::Kind::stateFile, reason);
}

std::optional<LaunchStoreError> LaunchStore::danglingLink() const {
    struct stat info {};
    if (::lstat(stateFileURL_.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return std::nullopt;
    }
    if (::stat(stateFileURL_.c_str(), &info) == 0 || errno != ENOENT) {
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path target = fs::read_symlink(stateFileURL_, ec);
    // Written through, the link would make us create a file, and folders, wherever it points.
    return unusable(stateFileURL_.string() + ": a link to " + (ec ? std::string("nothing") : target.string()) +
                    ", which does not exist");
}

namespace {

std::optional<LaunchStore::FileSignature> signatureOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return LaunchStore::FileSignature{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                                      info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

} // namespace

void LaunchStore::noteSeen() const {
    lastSeenSignature_ = signatureOf(stateFileURL_);
}

bool LaunchStore::mayHaveChangedSinceLastSeen() const {
    return !lastSeenSignature_ || signatureOf(stateFileURL_) != lastSeenSignature_;
}

LaunchStore::Loaded LaunchStore::loadReporting() const {
    if (auto dangling = danglingLink()) {
        return {defaultState(), std::move(dangling)};
    }
    std::optional<zelk::platform::FileError> readError;
    // A second look covers a file that another program saved between our read and our create.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto bytes = zelk::platform::readRegularFile(stateFileURL_, maxStateFileBytes);
        if (bytes) {
            try {
                LaunchPersistedState state = decodeBackupJSON(*bytes);
                lastSeen_ = *bytes;
                noteSeen();
                return {std::move(state), std::nullopt};
            } catch (const LaunchStoreError& error) {
                return {defaultState(), unusable(stateFileURL_.string() + ": " + error.detail())};
            }
        }
        // Only a file that is really absent is a first run; an unreadable one may hold the
        // user's snippets and must survive.
        if (bytes.error().code != ENOENT) {
            return {defaultState(), unusable(bytes.error().message)};
        }
        readError = bytes.error();
        LaunchPersistedState state = defaultState();
        std::string encoded;
        try {
            encoded = encodeBackupJSON(state);
        } catch (const LaunchStoreError&) {
            return {std::move(state), std::nullopt};
        }
        const auto created = zelk::platform::createFileExclusively(stateFileURL_, encoded, 0600);
        // Other failures to write the defaults leave them in memory, as on a read-only home.
        if (created || created.error().code != EEXIST) {
            if (created) {
                lastSeen_ = encoded;
                noteSeen();
            }
            return {std::move(state), std::nullopt};
        }
    }
    // Something is there that cannot be opened, such as a link to nowhere.
    return {defaultState(), unusable(readError ? readError->message : stateFileURL_.string())};
}

LaunchPersistedState LaunchStore::load() const {
    return loadReporting().state;
}

std::optional<fs::path> LaunchStore::setAsideUnusableStateFile() const {
    const auto bytes = zelk::platform::readRegularFile(stateFileURL_, maxStateFileBytes);
    if (!bytes) {
        struct stat info {};
        if (::lstat(stateFileURL_.c_str(), &info) != 0) {
            return std::nullopt;
        }
        // Unreadable content cannot be copied, but the entry (a link itself, never what it names)
        // can still be moved out of the way.
        for (int tries = 0; tries < 8; ++tries) {
            const fs::path aside = unusedAsidePath(directoryURL_, "damaged");
            if (::renameat2(AT_FDCWD, stateFileURL_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
                pruneAsideCopies("damaged");
                return aside;
            }
            if (errno != EEXIST) {
                break;
            }
        }
        return std::nullopt;
    }
    // What this store last read or wrote was valid; a large state need not be decoded again.
    if ((lastSeen_ && *bytes == *lastSeen_) || (keptDamaged_ && *bytes == *keptDamaged_)) {
        return std::nullopt;
    }
    try {
        (void)decodeBackupJSON(*bytes);
        return std::nullopt;
    } catch (const LaunchStoreError&) {
    }
    // The copy holds the user's data: private, and never over another copy.
    for (int tries = 0; tries < 8; ++tries) {
        const fs::path aside = unusedAsidePath(directoryURL_, "damaged");
        const auto kept = zelk::platform::createFileExclusively(aside, *bytes, 0600);
        if (kept) {
            keptDamaged_ = *bytes;
            pruneAsideCopies("damaged");
            return aside;
        }
        if (kept.error().code != EEXIST) {
            break;
        }
    }
    return std::nullopt;
}

void LaunchStore::pruneAsideCopies(std::string_view kind) const {
    const std::string prefix = asidePrefix(kind);
    std::vector<std::pair<std::pair<std::string, long>, fs::path>> copies;
    for (const fs::path& entry : zelk::platform::visibleEntriesInNameOrder(directoryURL_)) {
        const std::string name = entry.filename().string();
        if (name.starts_with(prefix) && name.ends_with(".json")) {
            const std::string_view stem =
                std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 5);
            copies.emplace_back(asideOrder(stem), entry);
        }
    }
    if (copies.size() <= keptAsideCopies) {
        return;
    }
    std::sort(copies.begin(), copies.end());
    for (std::size_t i = 0; i + keptAsideCopies < copies.size(); ++i) {
        std::error_code ec;
        fs::remove(copies[i].second, ec);
    }
}

std::optional<fs::path> LaunchStore::setAsideOutsideVersion() const {
    if (!lastSeen_) {
        return std::nullopt;
    }
    const auto bytes = zelk::platform::readRegularFile(stateFileURL_, maxStateFileBytes);
    if (!bytes || *bytes == *lastSeen_) {
        return std::nullopt;
    }
    try {
        (void)decodeBackupJSON(*bytes);
    } catch (const LaunchStoreError&) {
        // A damaged file is set aside as such.
        return std::nullopt;
    }
    for (int tries = 0; tries < 8; ++tries) {
        const fs::path aside = unusedAsidePath(directoryURL_, "outside");
        const auto kept = zelk::platform::createFileExclusively(aside, *bytes, 0600);
        if (kept) {
            pruneAsideCopies("outside");
            return aside;
        }
        if (kept.error().code != EEXIST) {
            break;
        }
    }
    return std::nullopt;
}

std::expected<LaunchStore::Saved, LaunchStoreError> LaunchStore::save(const LaunchPersistedState& state) const {
    std::string bytes;
    try {
        bytes = encodeBackupJSON(state);
    } catch (const LaunchStoreError& error) {
        return std::unexpected(error);
    }
    (void)setAsideUnusableStateFile();
    Saved saved;
    saved.keptOutsideVersion = setAsideOutsideVersion();
    if (auto written = zelk::platform::replaceFileAtomically(stateFileURL_, bytes, 0600); !written) {
        return std::unexpected(LaunchStoreError(LaunchStoreError::Kind::stateFile, written.error().message));
    }
    lastSeen_ = std::move(bytes);
    noteSeen();
    return saved;
}

std::optional<LaunchPersistedState> LaunchStore::reloadIfChangedOnDisk() const {
    return reloadReporting().state;
}

LaunchStore::Reloaded LaunchStore::reloadReporting() const {
    if (auto dangling = danglingLink()) {
        return {std::nullopt, std::move(dangling)};
    }
    const auto bytes = zelk::platform::readRegularFile(stateFileURL_, maxStateFileBytes);
    if (!bytes) {
        if (bytes.error().code == ENOENT) {
            return {};
        }
        return {std::nullopt, unusable(bytes.error().message)};
    }
    if ((lastSeen_ && *bytes == *lastSeen_) || (keptDamaged_ && *bytes == *keptDamaged_)) {
        return {};
    }
    try {
        LaunchPersistedState state = decodeBackupJSON(*bytes);
        lastSeen_ = *bytes;
        noteSeen();
        return {std::move(state), std::nullopt};
    } catch (const LaunchStoreError& error) {
        // Half a hand edit, or a damaged file: what we hold stays.
        return {std::nullopt, unusable(stateFileURL_.string() + ": " + error.detail())};
    }
}

void LaunchStore::exportBackup(const LaunchPersistedState& state, const fs::path& to) const {
    const std::string bytes = encodeBackupJSON(state);
    const fs::path folder = to.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            throw LaunchStoreError(LaunchStoreError::Kind::fileSystem,
                                   "cannot create folder " + folder.string() + ": " + ec.message());
        }
    }
    // A backup holds the user's snippets: private unless the file it replaces says otherwise.
    if (auto written = zelk::platform::replaceFileAtomically(to, bytes, 0600); !written) {
        throw LaunchStoreError(LaunchStoreError::Kind::fileSystem, written.error().message);
    }
}

LaunchPersistedState LaunchStore::importBackup(const fs::path& from) const {
    const auto bytes = zelk::platform::readRegularFile(from, maxStateFileBytes);
    if (!bytes) {
        throw LaunchStoreError(LaunchStoreError::Kind::fileSystem, bytes.error().message);
    }
    LaunchPersistedState state = decodeBackupJSON(*bytes);
    if (auto saved = save(state); !saved) {
        throw saved.error();
    }
    return state;
}

std::vector<TextExpansionSnippet> LaunchStore::defaultSnippets() {
    return {
        snippet(";date", "Today's Date", "{{date}}"),
        snippet(";iso", "ISO-8601 Date", "{{isoDate}}"),
        snippet(";uuid", "Generate UUID", "{{uuid}}"),
        snippet(";shrug", "Shrug Emoticon", "¯\\_(ツ)_/¯"),
        snippet(";sign", "Quick Signature", "Best regards,\nSent via Halvero — {{isoDate}}"),
        snippet(";clip", "Timestamped Clipboard", "[{{isoDate}} {{time}}] {{clipboard}}"),
    };
}

std::vector<WebSearchShortcut> LaunchStore::defaultWebSearches() {
    return {
        shortcut("g", "Google Search", "https://www.google.com/search?q={query}"),
        shortcut("gh", "GitHub Search", "https://github.com/search?q={query}"),
        shortcut("yt", "YouTube Search", "https://www.youtube.com/results?search_query={query}"),
        shortcut("wiki", "Wikipedia", "https://en.wikipedia.org/w/index.php?search={query}"),
        shortcut("mdn", "MDN Web Docs", "https://developer.mozilla.org/en-US/search?q={query}"),
        shortcut("tr", "Tureng EN↔TR", "https://tureng.com/en/turkish-english/{query}"),
    };
}

LaunchPersistedState LaunchStore::defaultState() {
    return {LaunchConfig::defaults(), defaultSnippets(), defaultWebSearches(), {}};
}

std::string LaunchStore::encodeBackupJSON(const LaunchPersistedState& state) {
    try {
        return zelk::json::write(state.toJson(), zelk::json::Style::prettySorted);
    } catch (const zelk::json::EncodeError& error) {
        throw LaunchStoreError(LaunchStoreError::Kind::encoding, error.message);
    }
}

LaunchPersistedState LaunchStore::decodeBackupJSON(std::string_view bytes) {
    const auto document = zelk::json::parseExplained(bytes);
    if (!document) {
        throw LaunchStoreError(LaunchStoreError::Kind::decoding, "not valid JSON: " + document.error());
    }
    try {
        return LaunchPersistedState::fromJson(*document);
    } catch (const zelk::json::DecodeError& error) {
        throw LaunchStoreError(LaunchStoreError::Kind::decoding, error.message);
    } catch (const std::exception& error) {
        // nlohmann's own type errors, should a value be read outside the strict helpers.
        throw LaunchStoreError(LaunchStoreError::Kind::decoding, error.what());
    }
}

} // namespace zelkora
