#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Process/DetachedLaunch.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"

namespace zelk {
namespace fs = std::filesystem;
using TokenMap = std::map<std::string, std::string>;

namespace {

constexpr std::string_view accountFileName = "account.json";
// The largest account file read; a real one holds a few tokens.
constexpr std::size_t maxAccountFileBytes = 1u << 20;

std::string trimmed(std::string_view text) {
    return unicode::trimWhitespaceAndNewlines(text);
}

std::string trimmedSlashes(std::string_view text) {
    const auto first = text.find_first_not_of('/');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of('/');
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

enum class MapState { missing, damaged, ok };

struct LoadedMap {
    MapState state = MapState::missing;
    TokenMap map;
};

LoadedMap loadMap(const fs::path& file) {
    auto bytes = platform::readRegularFile(file, maxAccountFileBytes);
    if (!bytes) {
        return {bytes.error().code == ENOENT ? MapState::missing : MapState::damaged, {}};
    }
    auto value = json::parse(*bytes);
    if (!value || !value->is_object()) {
        return {MapState::damaged, {}};
    }
    LoadedMap loaded{MapState::ok, {}};
    for (const auto& [key, element] : value->items()) {
        if (!element.is_string()) {
            return {MapState::damaged, {}};
        }
        loaded.map[key] = element.get<std::string>();
    }
    return loaded;
}

// Creates the missing folders of `dir` one by one, each owner-only.
bool createMissingFolders(const fs::path& dir) {
    std::error_code error;
    if (fs::is_directory(dir, error)) {
        return true;
    }
    if (dir.has_parent_path() && dir.parent_path() != dir && !createMissingFolders(dir.parent_path())) {
        return false;
    }
    if (::mkdir(dir.c_str(), 0700) != 0) {
        return errno == EEXIST && fs::is_directory(dir, error);
    }
    // mkdir's mode is narrowed by the umask; 700 is what the sibling apps expect.
    ::chmod(dir.c_str(), 0700);
    return true;
}

bool ensurePrivateDirectory(const fs::path& dir) {
    return createMissingFolders(dir);
}

// Keeps a copy of a file that no longer reads as a token map, so a token of another gateway or
// app that it may still hold is not lost when the file is rewritten.
bool setAsideDamaged(const fs::path& file) {
    auto bytes = platform::readRegularFile(file, maxAccountFileBytes);
    if (!bytes) {
        return false;
    }
    const fs::path copy = file.string() + ".damaged-" + std::to_string(std::time(nullptr));
    auto written = platform::createFileExclusively(copy, *bytes, 0600);
    return written.has_value() || written.error().code == EEXIST;
}

std::expected<void, std::string> persistPrivateMap(const TokenMap& map, const fs::path& target) {
    const fs::path folder = target.parent_path();
    // The folder holding the token is owner-only after every write, also when it existed before
    // with a wider mode; the folders above it keep theirs. A failure leaves the write going on.
    ::chmod(folder.c_str(), 0700);
    json::Value object = json::Value::object();
    for (const auto& [key, value] : map) {
        object[key] = value;
    }
    std::string bytes;
    try {
        bytes = json::write(object, json::Style::prettySorted);
    } catch (const json::EncodeError& error) {
        return std::unexpected(std::string("cannot encode the account file: ") + error.what());
    }
    const auto uuid = crypto::Uuid::random();
    if (!uuid) {
        return std::unexpected(std::string("no secure random source for the temporary name"));
    }
    const fs::path temporary = folder / (".account." + uuid->string() + ".tmp");
    // Owner-only from the first byte: the token is never readable by others, not even briefly.
    platform::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
        return std::unexpected("cannot create " + temporary.string() + ": " + platform::systemErrorText(errno));
    }
    const auto fail = [&](const std::string& message) -> std::expected<void, std::string> {
        ::unlink(temporary.c_str());
        return std::unexpected(message);
    };
    ::fchmod(fd.get(), 0600);
    if (auto written = platform::writeAll(fd.get(), bytes, temporary); !written) {
        return fail(written.error().message);
    }
    if (::fsync(fd.get()) != 0 || fd.close() != 0) {
        return fail("cannot write " + temporary.string() + ": " + platform::systemErrorText(errno));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return fail("cannot replace " + target.string() + ": " + platform::systemErrorText(errno));
    }
    platform::UniqueFd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd) {
        ::fsync(dirFd.get());
    }
    return {};
}

// Holds the family's lock on the account folder for a read-modify-write, so two processes that
// save at once both keep their tokens. The folder itself is locked (the account file is replaced
// by rename on every write, and a lock file would be left behind in the user's folder). A
// sibling that hangs while holding it is waited for a short while only.
class AccountFileLock {
  public:
    explicit AccountFileLock(const fs::path& file) {
        fd_.reset(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd_) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + ZelkCreditsAccountManager::accountFileLockWait;
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                fd_.reset();
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                busy_ = true;
                fd_.reset();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~AccountFileLock() {
        if (fd_) {
            ::flock(fd_.get(), LOCK_UN);
        }
    }
    AccountFileLock(const AccountFileLock&) = delete;
    AccountFileLock& operator=(const AccountFileLock&) = delete;
    bool held() const { return fd_.valid(); }
    // Another program kept the lock past the wait.
    bool busy() const { return busy_; }

  private:
    platform::UniqueFd fd_;
    bool busy_ = false;
};

std::string appName() {
    const auto info = ZelkBundle::main().infoDictionary();
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
        if (info && info->is_object()) {
            const auto found = info->find(key);
            if (found != info->end() && found->is_string()) {
                std::string name = trimmed(found->get<std::string>());
                if (!name.empty()) {
                    return name;
                }
            }
        }
    }
    std::string process = trimmed(platform::executablePath().filename().string());
    return process.empty() ? "Halvero" : process;
}

std::optional<std::string> portalPage(std::string_view portalBase, std::string_view path) {
    const std::string text = trimmedSlashes(portalBase) + std::string(path);
    if (!platform::HttpUrl::parse(text, true)) {
        return std::nullopt;
    }
    return text;
}

} // namespace

ZelkCreditsAccountManager::ZelkCreditsAccountManager(std::optional<fs::path> accountDirectory,
                                                     std::optional<fs::path> legacyMaviDirectory,
                                                     std::optional<std::string> gatewayURLOverride,
                                                     std::shared_ptr<const platform::HttpClient> session)
    : gatewayURLOverride_(std::move(gatewayURLOverride)),
      session_(session ? std::move(session) : std::make_shared<const platform::HttpClient>()) {
    if (accountDirectory) {
        primaryAccountFile_ = *accountDirectory / accountFileName;
        if (legacyMaviDirectory) {
            legacyMaviAccountFile_ = *legacyMaviDirectory / accountFileName;
        }
        return;
    }
    // The first variable decides when it exists at all, even blank: a blank value means "use the
    // default places", never "ask the next variable".
    std::optional<std::string> fromEnvironment = environment("HALVERO_ACCOUNT_DIR");
    if (!fromEnvironment) {
        fromEnvironment = environment("ZELKMAVI_ACCOUNT_DIR");
    }
    if (fromEnvironment && !trimmed(*fromEnvironment).empty()) {
        primaryAccountFile_ = fs::path(*fromEnvironment) / accountFileName;
        return;
    }
    const fs::path support = platform::applicationSupportDirectory();
    primaryAccountFile_ = support / "Halvero" / accountFileName;
    legacyMaviAccountFile_ = support / "com.zelkMavi.zelkMavi" / accountFileName;
}

ZelkCreditsAccountManager& ZelkCreditsAccountManager::shared() {
    static ZelkCreditsAccountManager manager;
    return manager;
}

std::string ZelkCreditsAccountManager::resolvedGatewayURL(const std::optional<std::string>& override) {
    std::optional<std::string> candidates[] = {
        override, environment("HALVERO_API_URL"),
        platform::UserDefaults::standard().string(gatewayURLDefaultsKey)};
    for (const auto& candidate : candidates) {
        if (candidate) {
            const std::string text = trimmed(*candidate);
            if (!text.empty()) {
                return trimmedSlashes(text);
            }
        }
    }
    return std::string(defaultGatewayURL);
}

std::string ZelkCreditsAccountManager::currentAppHeader() {
    const auto version = ZelkAppVersion::current(ZelkBundle::main(), "1.0.0", "100");
    // The gateway keys its per-app caps on this exact form, the platform word included.
    return resolvedAppName() + "/" + version.shortVersion + " macOS";
}

std::string ZelkCreditsAccountManager::resolvedAppName() {
    return appName();
}

std::optional<std::string> ZelkCreditsAccountManager::topUpURL(std::string_view portalBase, ZelkLanguage language) {
    return portalPage(portalBase, language.value == ZelkLanguage::tr ? "/kredi" : "/en/credits");
}

std::optional<std::string> ZelkCreditsAccountManager::budgetsURL(std::string_view portalBase, ZelkLanguage language) {
    return portalPage(portalBase, language.value == ZelkLanguage::tr ? "/kullanim" : "/en/usage");
}

bool ZelkCreditsAccountManager::isOpenableURL(std::string_view url) {
    const auto parsed = platform::HttpUrl::parse(url);
    if (!parsed) {
        return false;
    }
    return parsed->scheme == "https" || (parsed->scheme == "http" && platform::isLoopbackHost(parsed->host));
}

std::string ZelkCreditsAccountManager::tokenKey() const {
    return "account-token " + resolvedGatewayURL(gatewayURLOverride_);
}

std::optional<std::string> ZelkCreditsAccountManager::savedToken() const {
    const std::string key = tokenKey();
    for (const auto* file : {&primaryAccountFile_, legacyMaviAccountFile_ ? &*legacyMaviAccountFile_ : nullptr}) {
        if (file == nullptr) {
            continue;
        }
        const LoadedMap loaded = loadMap(*file);
        if (loaded.state != MapState::ok) {
            continue;
        }
        if (auto found = loaded.map.find(key); found != loaded.map.end()) {
            std::string token = trimmed(found->second);
            if (!token.empty()) {
                return token;
            }
        }
    }
    return std::nullopt;
}

bool ZelkCreditsAccountManager::isSendableToken(std::string_view token) {
    const std::string value = trimmed(token);
    if (value.empty()) {
        return false;
    }
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

std::string ZelkCreditsAccountManager::tokenNotSavedText() {
    return zelkText("The account token could not be saved on this computer.",
                    "Hesap jetonu bu bilgisayara kaydedilemedi.");
}

std::string ZelkCreditsAccountManager::tokenNotSendableText() {
    return zelkText("This token cannot be sent: it is blank or holds control characters.",
                    "Bu jeton gönderilemez: boş ya da denetim karakterleri içeriyor.");
}

std::string ZelkCreditsAccountManager::accountFileBusyText() {
    return zelkText("Another program is holding the account file. Close other Halvero apps and try again.",
                    "Hesap dosyası başka bir program tarafından tutuluyor. Diğer Halvero uygulamalarını "
                    "kapatıp yeniden deneyin.");
}

bool ZelkCreditsAccountManager::saveToken(std::string_view token) {
    return storeToken(token) == TokenWrite::written;
}

ZelkCreditsAccountManager::TokenWrite ZelkCreditsAccountManager::storeToken(std::string_view token) {
    return writeToken(token, nullptr);
}

ZelkCreditsAccountManager::TokenWrite ZelkCreditsAccountManager::writeToken(std::string_view token,
                                                                          const platform::CancellationToken* cancel) {
    if (!isSendableToken(token)) {
        // A token the header writer would alter or refuse is never stored: it could not sign in.
        return TokenWrite::refused;
    }
    const std::string value = trimmed(token);
    const std::string key = tokenKey();
    std::lock_guard lock(fileMutex_);
    if (cancel != nullptr && cancel->isCancelled()) {
        return TokenWrite::cancelled;
    }
    bool allWritten = true;
    for (const auto* file : {&primaryAccountFile_, legacyMaviAccountFile_ ? &*legacyMaviAccountFile_ : nullptr}) {
        if (file == nullptr) {
            continue;
        }
        if (!ensurePrivateDirectory(file->parent_path())) {
            allWritten = false;
            continue;
        }
        AccountFileLock fileLock(*file);
        if (fileLock.busy()) {
            return TokenWrite::busy;
        }
        // Asked again once the lock is ours: a sign-out may have come while a sibling held it.
        if (cancel != nullptr && cancel->isCancelled()) {
            return TokenWrite::cancelled;
        }
        LoadedMap loaded = loadMap(*file);
        if (loaded.state == MapState::damaged && !setAsideDamaged(*file)) {
            // Rather no token than the only copy of someone else's.
            allWritten = false;
            continue;
        }
        loaded.map[key] = value;
        allWritten = persistPrivateMap(loaded.map, *file).has_value() && allWritten;
    }
    return allWritten ? TokenWrite::written : TokenWrite::failed;
}

bool ZelkCreditsAccountManager::clearLocalToken() {
    return clearToken() == TokenWrite::written;
}

ZelkCreditsAccountManager::TokenWrite ZelkCreditsAccountManager::clearToken() {
    const std::string key = tokenKey();
    std::lock_guard lock(fileMutex_);
    bool allCleared = true;
    for (const auto* file : {&primaryAccountFile_, legacyMaviAccountFile_ ? &*legacyMaviAccountFile_ : nullptr}) {
        if (file == nullptr || loadMap(*file).state != MapState::ok) {
            continue;
        }
        AccountFileLock fileLock(*file);
        if (fileLock.busy()) {
            return TokenWrite::busy;
        }
        LoadedMap loaded = loadMap(*file);
        if (loaded.state != MapState::ok || loaded.map.erase(key) == 0) {
            continue;
        }
        allCleared = persistPrivateMap(loaded.map, *file).has_value() && allCleared;
    }
    return allCleared ? TokenWrite::written : TokenWrite::failed;
}

void ZelkCreditsAccountManager::setBrowserOpener(BrowserOpener opener) {
    std::lock_guard lock(hooksMutex_);
    opener_ = std::move(opener);
}

void ZelkCreditsAccountManager::setRequestObserver(RequestObserver observer) {
    std::lock_guard lock(hooksMutex_);
    observer_ = std::move(observer);
}

bool ZelkCreditsAccountManager::openInBrowser(const std::string& url) const {
    BrowserOpener opener;
    {
        std::lock_guard lock(hooksMutex_);
        opener = opener_;
    }
    if (opener) {
        return opener(url);
    }
    return platform::launchDetached({"xdg-open", url}).has_value();
}

} // namespace zelk
