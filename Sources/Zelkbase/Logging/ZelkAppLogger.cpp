#include "Zelkbase/Logging/ZelkAppLogger.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Zelkbase/Utilities/ZelkFileBrowser.hpp"
#include "Zelkbase/Logging/ZelkSecretRedaction.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Base/SystemLog.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// Read once: the running program's version does not change while it runs, and parsing its
// Info.plist for every entry would cost more than writing the entry.
ZelkAppVersion mainBundleVersion() {
    static const ZelkAppVersion version = ZelkAppVersion::current(ZelkBundle::main(), "1.0.0", "100");
    return version;
}

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) {
            lines.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

std::string plainLine(const ZelkLogEntry& entry) {
    return "[" + entry.timestamp + "] [" + entry.level.label() + "] [v" + entry.version + "#" + entry.build +
           "] [" + entry.category + "] " + entry.message;
}

} // namespace

ZelkAppLogger& ZelkAppLogger::shared(const std::string& appName, VersionProvider versionProvider) {
    static std::mutex registryLock;
    static std::map<std::string, std::unique_ptr<ZelkAppLogger>> registry;
    std::lock_guard guard(registryLock);
    auto& slot = registry[appName];
    if (!slot) {
        slot = std::make_unique<ZelkAppLogger>(appName, std::nullopt, sharedMaxFileBytes, sharedMaxRotatedFiles,
                                               std::move(versionProvider));
    }
    return *slot;
}

ZelkAppLogger::ZelkAppLogger(std::string appName, std::optional<std::filesystem::path> directory,
                             std::uint64_t maxFileBytes, std::int64_t maxRotatedFiles,
                             VersionProvider versionProvider)
    : appName_(std::move(appName)),
      logDirectoryURL_(directory ? *directory : defaultLogDirectory(appName_)),
      currentLogFileURL_(logDirectoryURL_ / (slug(appName_) + ".log")),
      maxFileBytes_(std::max(maxFileBytes, minimumFileBytes)),
      maxRotatedFiles_(std::max<std::int64_t>(maxRotatedFiles, 1)),
      systemLogSubsystem_("com.halvero." + slug(appName_)),
      versionProvider_(versionProvider ? std::move(versionProvider) : VersionProvider(mainBundleVersion)) {}

std::string ZelkAppLogger::slug(std::string_view appName) {
    std::string text = unicode::lowercased(appName);
    std::replace(text.begin(), text.end(), ' ', '-');
    return text;
}

std::filesystem::path ZelkAppLogger::defaultLogDirectory(const std::string& appName) {
    return platform::familyDirectory() / appName / "logs";
}

void ZelkAppLogger::log(ZelkLogLevel level, std::string_view category, std::string_view message) {
    const ZelkAppVersion version = versionProvider_();
    ZelkLogEntry entry;
    // The redaction reads the message as text, so it sees it repaired; the other fields are
    // repaired by the JSON writer of the file line and, for the journal, where its line is made.
    entry.message = redactSecrets(unicode::repairUtf8(message));
    entry.category = std::string(category);
    entry.level = level;
    entry.timestamp = iso8601::formatMilliseconds(std::chrono::system_clock::now());
    entry.version = version.shortVersion;
    entry.build = version.buildNumber;
    const auto uuid = crypto::Uuid::random();
    entry.id = uuid ? uuid->string() : std::string();

    platform::sendToSystemLog(systemLogSubsystem_, "runtime", level.systemLogLevel(),
                              "[" + unicode::repairUtf8(entry.category) + "] " + entry.message);

    std::lock_guard guard(lock_);
    std::optional<std::string> failure =
        uuid ? appendLocked(entry) : std::optional<std::string>("no secure random source for the entry id");
    if (failure) {
        std::fprintf(stderr, "[ZelkAppLogger:%s] write failed: %s\n", appName_.c_str(), failure->c_str());
    }
}

std::optional<std::string> ZelkAppLogger::appendLocked(const ZelkLogEntry& entry) {
    // One lookup tells whether the file exists (and so its folder) and whether it is due to rotate.
    struct stat attributes {};
    bool exists = ::stat(currentLogFileURL_.c_str(), &attributes) == 0;
    if (exists && static_cast<std::uint64_t>(attributes.st_size) >= maxFileBytes_) {
        rotateLocked();
        exists = false;
    }
    if (!exists) {
        openFile_.reset();
        std::error_code error;
        fs::create_directories(logDirectoryURL_, error);
        if (error) {
            return "cannot create " + logDirectoryURL_.string() + ": " + error.message();
        }
    }
    std::string line;
    try {
        line = json::write(entry.toJson(), json::Style::compactSorted, json::InvalidUtf8::replace);
    } catch (const json::EncodeError& encodeError) {
        return encodeError.message;
    }
    line += '\n';
    if (!exists) {
        // A new file is written whole and atomically, so a reader never sees half a first line.
        const auto written = platform::writeFileAtomically(currentLogFileURL_, line);
        return written ? std::nullopt : std::optional<std::string>(written.error().message);
    }
    if (auto failure = openCurrentFile(static_cast<std::uint64_t>(attributes.st_dev),
                                       static_cast<std::uint64_t>(attributes.st_ino))) {
        return failure;
    }
    const auto written = platform::writeAll(openFile_.get(), line, currentLogFileURL_);
    return written ? std::nullopt : std::optional<std::string>(written.error().message);
}

// The descriptor stays open between entries; it is reopened whenever the path names another
// file than the one it holds (rotated, cleared or replaced from outside).
std::optional<std::string> ZelkAppLogger::openCurrentFile(std::uint64_t device, std::uint64_t inode) {
    if (openFile_ && openDevice_ == device && openInode_ == inode) {
        return std::nullopt;
    }
    int fd = -1;
    do {
        fd = ::open(currentLogFileURL_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        openFile_.reset();
        return "cannot open " + currentLogFileURL_.string() + ": " + platform::systemErrorText(code);
    }
    openFile_ = platform::UniqueFd(fd);
    struct stat opened {};
    const bool known = ::fstat(fd, &opened) == 0;
    openDevice_ = known ? static_cast<std::uint64_t>(opened.st_dev) : 0;
    openInode_ = known ? static_cast<std::uint64_t>(opened.st_ino) : 0;
    return std::nullopt;
}

std::string ZelkAppLogger::redactSecrets(std::string_view text) { return ZelkSecretRedaction::redact(text); }

void ZelkAppLogger::debug(std::string_view message, std::string_view category) {
    log(ZelkLogLevel::debug, category, message);
}
void ZelkAppLogger::info(std::string_view message, std::string_view category) {
    log(ZelkLogLevel::info, category, message);
}
void ZelkAppLogger::warn(std::string_view message, std::string_view category) {
    log(ZelkLogLevel::warn, category, message);
}
void ZelkAppLogger::error(std::string_view message, std::string_view category) {
    log(ZelkLogLevel::error, category, message);
}

std::filesystem::path ZelkAppLogger::rotatedFile(std::int64_t number) const {
    return currentLogFileURL_.string() + "." + std::to_string(number);
}

void ZelkAppLogger::rotateLocked() {
    openFile_.reset();
    std::error_code error;
    fs::remove(rotatedFile(maxRotatedFiles_), error);
    for (std::int64_t i = maxRotatedFiles_ - 1; i >= 1; --i) {
        if (fs::exists(rotatedFile(i), error)) {
            fs::rename(rotatedFile(i), rotatedFile(i + 1), error);
        }
    }
    fs::rename(currentLogFileURL_, rotatedFile(1), error);
}

std::vector<ZelkLogEntry> ZelkAppLogger::recentEntries(std::int64_t limit, ZelkLogLevel minimumLevel) const {
    std::vector<ZelkLogEntry> result;
    if (limit <= 0) {
        return result;
    }
    std::lock_guard guard(lock_);
    const auto text = platform::readFile(currentLogFileURL_);
    if (!text || !unicode::isValidUtf8(*text)) {
        return result;
    }
    const auto lines = nonEmptyLines(*text);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const auto document = json::parse(*line);
        if (!document) {
            continue;
        }
        try {
            ZelkLogEntry entry = ZelkLogEntry::fromJson(*document);
            if (entry.level < minimumLevel) {
                continue;
            }
            result.push_back(std::move(entry));
        } catch (const json::DecodeError&) {
            continue;
        }
        if (static_cast<std::int64_t>(result.size()) >= limit) {
            break;
        }
    }
    return result;
}

std::string ZelkAppLogger::exportPlainText(std::int64_t limit, ZelkLogLevel minimumLevel) const {
    const auto entries = recentEntries(limit, minimumLevel);
    std::string text;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!text.empty() || entry != entries.rbegin()) {
            text += '\n';
        }
        text += plainLine(*entry);
    }
    return text;
}

std::vector<std::string> ZelkAppLogger::clear() {
    std::lock_guard guard(lock_);
    openFile_.reset();
    std::vector<std::string> failures;
    const auto removeFile = [&failures](const fs::path& file) {
        std::error_code error;
        if (!fs::remove(file, error) && error) {
            failures.push_back("cannot delete " + file.string() + ": " + platform::systemErrorText(error.value()));
        }
    };
    removeFile(currentLogFileURL_);
    for (std::int64_t i = 1; i <= maxRotatedFiles_; ++i) {
        removeFile(rotatedFile(i));
    }
    return failures;
}

void ZelkAppLogger::revealInFinder() {
    std::error_code error;
    fs::create_directories(logDirectoryURL_, error);
    if (fs::exists(currentLogFileURL_, error)) {
        ZelkFileBrowser::revealFile(currentLogFileURL_);
    } else {
        ZelkFileBrowser::openFolder(logDirectoryURL_);
    }
}

} // namespace zelk
