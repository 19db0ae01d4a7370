#include "Zelkbase/Cloud/Agent/VelmoraBridge.hpp"

#include <array>
#include <charconv>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentSupport.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

namespace zelk {
namespace {

using agent_support::stringMember;

constexpr std::size_t minimumTokenCharacters = 16;
// A token is a short text; anything much larger in its place is not one.
constexpr std::size_t maximumTokenFileBytes = 4096;

using namespace std::chrono;

milliseconds millisecondsOf(double seconds) {
    return milliseconds(static_cast<std::int64_t>(seconds * 1000.0));
}

platform::HttpOptions loopbackOptions(double timeoutSeconds) {
    platform::HttpOptions options;
    options.allowLoopbackHttp = true;
    options.totalTimeout = millisecondsOf(timeoutSeconds);
    options.connectTimeout = std::min(options.totalTimeout, milliseconds(10'000));
    options.idleTimeout = options.totalTimeout;
    return options;
}

// The token file's content, when it is a regular file of this user that nobody else may read or
// write and that is not reached through a link; anything else may be planted or read by others.
std::optional<std::string> readPrivateFile(const std::filesystem::path& path) {
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0 || static_cast<std::size_t>(info.st_size) > maximumTokenFileBytes) {
        return std::nullopt;
    }
    std::string content;
    std::array<char, 1024> buffer{};
    while (content.size() <= maximumTokenFileBytes) {
        const ssize_t got = platform::readSome(fd.get(), buffer.data(), buffer.size());
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return std::nullopt;
}

// Why a token file that exists is not used, in words that send the user to the right fix;
// nothing when there is no file at all (or it is used).
std::optional<std::string> refusalOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    const std::string prefix = "Velmora API token file " + path.string();
    if (S_ISLNK(info.st_mode)) {
        return prefix + " is a link; put the token file itself there, readable only by you (0600).";
    }
    if (!S_ISREG(info.st_mode)) {
        return prefix + " is not a regular file.";
    }
    if (info.st_uid != ::geteuid()) {
        return prefix + " belongs to another user.";
    }
    if ((info.st_mode & 077) != 0) {
        return prefix + " is readable by others; make it 0600.";
    }
    if (static_cast<std::size_t>(info.st_size) > maximumTokenFileBytes) {
        return prefix + " is too large to hold a token.";
    }
    return std::nullopt;
}

std::optional<std::string> readProcText(const char* path) {
    auto text = platform::readFile(path);
    if (!text) {
        return std::nullopt;
    }
    return std::move(*text);
}

const std::string* nonEmpty(const std::string* text) {
    return text != nullptr && !text->empty() ? text : nullptr;
}

bool isWebAddress(const std::string& url) {
    const auto parsed = platform::HttpUrl::parse(url);
    return parsed && (parsed->scheme == "http" || parsed->scheme == "https");
}

} // namespace

std::optional<bool> velmoraListenersOwnedBy(std::string_view tcp, std::string_view tcp6, int port,
                                            unsigned uid) {
    const std::string portHex = fmt::format("{:04X}", port);
    // Addresses that take a connection to 127.0.0.1 as /proc writes them: 127.0.0.1 and the
    // wildcard, and in the IPv6 table the wildcard and ::ffff:127.0.0.1.
    const std::array<std::string_view, 2> v4 = {"0100007F", "00000000"};
    const std::array<std::string_view, 2> v6 = {"00000000000000000000000000000000",
                                                "0000000000000000FFFF00000100007F"};
    bool anyListener = false;
    bool allOwned = true;
    const auto scan = [&](std::string_view table, std::span<const std::string_view> addresses) {
        std::istringstream lines{std::string(table)};
        std::string line;
        std::getline(lines, line); // the column titles
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, owner;
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> owner)) {
                continue;
            }
            const auto colon = local.find(':');
            if (state != "0A" || colon == std::string::npos || local.substr(colon + 1) != portHex) {
                continue;
            }
            const std::string_view host = std::string_view(local).substr(0, colon);
            if (std::find(addresses.begin(), addresses.end(), host) == addresses.end()) {
                continue;
            }
            anyListener = true;
            unsigned socketOwner = 0;
            const auto [end, error] = std::from_chars(owner.data(), owner.data() + owner.size(), socketOwner);
            if (error != std::errc() || end != owner.data() + owner.size() || socketOwner != uid) {
                allOwned = false;
            }
        }
    };
    scan(tcp, v4);
    scan(tcp6, v6);
    if (!anyListener) {
        return std::nullopt;
    }
    return allOwned;
}

VelmoraBridge::VelmoraBridge(int port, std::optional<std::filesystem::path> baseDirectory,
                             std::shared_ptr<const platform::HttpClient> session)
    : port_(port), session_(session ? std::move(session) : std::make_shared<const platform::HttpClient>()) {
    if (baseDirectory) {
        baseDirectory_ = std::move(*baseDirectory);
    } else {
        const auto home = platform::homeDirectory();
        baseDirectory_ = home / ".velmora";
        legacyDirectory_ = home / ".zelkravin";
    }
}

VelmoraBridge::~VelmoraBridge() {
    // A companion that hangs on a release must not hold up the exit of the app that shares the
    // bridge: after a second the releases still going are cancelled (the task group joins them).
    waitForPendingReleases(std::chrono::steady_clock::now() + releaseGraceOnExit);
}

VelmoraBridge& VelmoraBridge::shared() {
    static VelmoraBridge bridge;
    return bridge;
}

std::filesystem::path VelmoraBridge::tokenFileURL() const {
    return baseDirectory_ / "token";
}

std::optional<std::string> VelmoraBridge::readToken() const {
    std::vector<std::filesystem::path> candidates = {tokenFileURL()};
    if (legacyDirectory_) {
        candidates.push_back(*legacyDirectory_ / "token");
    }
    for (const auto& candidate : candidates) {
        const auto content = readPrivateFile(candidate);
        if (!content || !unicode::isValidUtf8(*content)) {
            continue;
        }
        std::string token = unicode::trimWhitespaceAndNewlines(*content);
        if (unicode::graphemeCount(token) >= minimumTokenCharacters) {
            return token;
        }
    }
    return std::nullopt;
}

std::string VelmoraBridge::address(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}{}", port_, path.starts_with('/') ? "" : "/", path);
}

VelmoraBridge::Health VelmoraBridge::checkHealth() const {
    const auto url = platform::HttpUrl::parse(address("/api/health"));
    if (!url || port_ <= 0 || port_ > 65535) {
        return {};
    }
    const auto response =
        session_->send(platform::HttpRequest{"GET", url->text, {}, {}}, loopbackOptions(1.5));
    if (!response || response->status != 200) {
        return {};
    }
    const auto body = parseOutsideJson(response->body);
    if (!body || !body->is_object()) {
        return {};
    }
    const auto ok = body->find("ok");
    if (ok == body->end() || !ok->is_boolean() || !ok->get<bool>()) {
        return {};
    }
    Health health{true, std::nullopt};
    if (const auto* version = stringMember(*body, "version")) {
        health.version = *version;
    }
    return health;
}

void VelmoraBridge::requireOwnListener() const {
    const auto tcp = readProcText("/proc/net/tcp");
    const auto tcp6 = readProcText("/proc/net/tcp6").value_or("");
    if (!tcp) {
        throw VelmoraBridgeError(403,
                                 "Cannot check who listens on the Velmora port: /proc/net/tcp is unreadable; "
                                 "the Velmora token was not sent.");
    }
    const auto owned = velmoraListenersOwnedBy(*tcp, tcp6, port_, ::geteuid());
    if (!owned) {
        throw VelmoraBridgeError(503, fmt::format("Velmora is not listening on 127.0.0.1:{}.", port_));
    }
    if (!*owned) {
        throw VelmoraBridgeError(403,
                                 fmt::format("The program listening on 127.0.0.1:{} belongs to another user; "
                                             "the Velmora token was not sent.",
                                             port_));
    }
}

json::Value VelmoraBridge::call(std::string_view path, std::string_view method,
                                const std::optional<json::Value>& body, double timeoutSeconds) {
    return callCancellable(path, method, body, timeoutSeconds, {});
}

json::Value VelmoraBridge::callCancellable(std::string_view path, std::string_view method,
                                           const std::optional<json::Value>& body, double timeoutSeconds,
                                           const platform::CancellationToken& cancellation) {
    const auto token = readToken();
    if (!token) {
        // A file that is there but refused is named with the reason, not reported as missing.
        std::vector<std::filesystem::path> candidates = {tokenFileURL()};
        if (legacyDirectory_) {
            candidates.push_back(*legacyDirectory_ / "token");
        }
        for (const auto& candidate : candidates) {
            if (auto refused = refusalOf(candidate)) {
                throw VelmoraBridgeError(401, *refused);
            }
        }
        throw VelmoraBridgeError(401, "Velmora API token not found (~/.velmora/token).");
    }
    const auto url = platform::HttpUrl::parse(address(path));
    if (!url || port_ <= 0 || port_ > 65535) {
        throw VelmoraBridgeError(400, "Invalid Velmora endpoint path.");
    }
    requireOwnListener();
    platform::HttpRequest request{
        std::string(method),
        url->text,
        {{"Authorization", "Bearer " + *token}, {"Content-Type", "application/json"}},
        {}};
    if (body && method != "GET") {
        request.body = json::write(*body, json::Style::compactOrdered);
    }
    auto options = loopbackOptions(timeoutSeconds);
    options.cancellation = cancellation;
    auto response = session_->send(request, options);
    if (!response) {
        if (response.error().kind() == platform::HttpErrorKind::notHttp) {
            throw VelmoraBridgeError(502, "No HTTP response from Velmora.");
        }
        throw VelmoraBridgeError(std::move(response.error()));
    }
    auto parsed = parseOutsideJson(response->body);
    json::Value answer = parsed && parsed->is_object() ? std::move(*parsed) : json::Value::object();
    if (response->status >= 200 && response->status <= 299) {
        return answer;
    }
    const std::string* error = stringMember(answer, "error");
    throw VelmoraBridgeError(response->status,
                             error != nullptr ? *error : fmt::format("HTTP {}", response->status));
}

void VelmoraBridge::releaseLater(const std::string& agentId) {
    json::Value body = json::Value::object();
    body["agentId"] = agentId;
    body["deleteProfile"] = true;
    // The release is sent even while the bridge goes away (the token is not watched): a
    // throw-away profile left in Velmora would keep the looked-up page's data.
    auto future = releases_.spawn([this, body = std::move(body)](const platform::CancellationToken& cancel) {
        try {
            callCancellable("/api/agent/release", "POST", body, 30, cancel);
        } catch (...) {
            // A failed release is never reported.
        }
    });
    const std::lock_guard lock(releasesMutex_);
    pendingReleases_.push_back(std::move(future));
}

void VelmoraBridge::waitForPendingReleases() {
    waitForPendingReleases(std::nullopt);
}

void VelmoraBridge::waitForPendingReleases(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::vector<std::future<void>> pending;
    {
        const std::lock_guard lock(releasesMutex_);
        pending.swap(pendingReleases_);
    }
    for (auto& release : pending) {
        if (!deadline) {
            release.wait();
        } else if (release.wait_until(*deadline) != std::future_status::ready) {
            releases_.cancel();
            return;
        }
    }
}

std::string VelmoraBridge::ephemeralWebLookup(const std::string& url, const std::string& agentId) {
    if (!isWebAddress(url)) {
        throw VelmoraBridgeError(400, "Velmora looks up only http and https addresses.");
    }
    json::Value openBody = json::Value::object();
    openBody["agentId"] = agentId;
    openBody["url"] = url;
    openBody["ephemeral"] = true;
    openBody["snapshot"] = true;
    openBody["tokenMode"] = "max";
    openBody["focus"] = false;
    openBody["aiClient"] = "zelkselu";
    const json::Value opened = call("/api/agent/open", "POST", openBody, 30);

    struct ReleaseOnExit {
        VelmoraBridge& bridge;
        const std::string& agentId;
        ~ReleaseOnExit() {
            try {
                bridge.releaseLater(agentId);
            } catch (...) {
                // No thread could be started: nothing more can be done for the release.
            }
        }
    } release{*this, agentId};

    const auto snapshot = opened.find("snapshot");
    if (snapshot != opened.end() && snapshot->is_object()) {
        if (const auto* text = nonEmpty(stringMember(*snapshot, "compactText"))) {
            return *text;
        }
    }
    json::Value snapshotBody = json::Value::object();
    snapshotBody["agentId"] = agentId;
    snapshotBody["format"] = "compact";
    const json::Value answer = call("/api/agent/snapshot", "POST", snapshotBody, 30);
    if (const auto* text = nonEmpty(stringMember(answer, "compactText"))) {
        return *text;
    }
    if (const auto* text = nonEmpty(stringMember(answer, "text"))) {
        return *text;
    }
    return "Loaded " + url + " via Velmora.";
}

bool VelmoraBridge::openExternalLink(const std::string& url, const std::string& agentId, bool bringToFront) {
    if (!isWebAddress(url) || !checkHealth().running) {
        return false;
    }
    json::Value openBody = json::Value::object();
    openBody["agentId"] = agentId;
    openBody["url"] = url;
    openBody["focus"] = bringToFront;
    openBody["aiClient"] = "zelkselu";
    try {
        call("/api/agent/open", "POST", openBody, 8);
    } catch (...) {
        return false;
    }
    json::Value releaseBody = json::Value::object();
    releaseBody["agentId"] = agentId;
    try {
        call("/api/agent/release", "POST", releaseBody, 4);
    } catch (...) {
        // The link is open; a failed release changes nothing for the user.
    }
    return true;
}

} // namespace zelk
