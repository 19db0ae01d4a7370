#pragma once

#include <chrono>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Net/HttpClient.hpp"
#include "ZelkPlatform/Net/HttpError.hpp"

namespace zelk {

// A failure of the companion browser's interface: domain "VelmoraBridge", a numeric code (401 no
// token, 400 bad path, 502 no HTTP answer, 403 the listener is not ours, 503 no answer at all, or
// the HTTP status) and an English description.
class VelmoraBridgeError : public std::exception {
  public:
    static constexpr std::string_view domain = "VelmoraBridge";
    static constexpr long transferFailedCode = 503;

    VelmoraBridgeError(long code, std::string description)
        : code_(code), description_(std::move(description)) {}
    // No answer came: code 503, described by the cause's own text (the host and what went wrong).
    explicit VelmoraBridgeError(platform::HttpError cause)
        : code_(transferFailedCode), description_(cause.description()), cause_(std::move(cause)) {}
    long code() const noexcept { return code_; }
    const std::string& description() const noexcept { return description_; }
    // Why no answer came; only for code 503.
    const std::optional<platform::HttpError>& cause() const noexcept { return cause_; }
    const char* what() const noexcept override { return description_.c_str(); }

  private:
    long code_;
    std::string description_;
    std::optional<platform::HttpError> cause_;
};

// The client of Velmora's local HTTP interface: is it running, fetch a page's readable text
// through a throw-away agent profile, open a link for the user. The API token is a secret of the
// user's installation: it is read afresh for every call, only from a private regular file of the
// user, and sent only to a loopback listener that belongs to the same user. It is never logged.
// Calls block the calling thread; any number may run at once.
class VelmoraBridge {
  public:
    static constexpr int defaultPort = 47891;

    struct Health {
        bool running = false;
        std::optional<std::string> version;
    };

    // No folder: ~/.velmora, with ~/.zelkravin (the earlier name) as a fallback. A folder given
    // by the caller has no fallback.
    explicit VelmoraBridge(int port = defaultPort,
                           std::optional<std::filesystem::path> baseDirectory = std::nullopt,
                           std::shared_ptr<const platform::HttpClient> session = nullptr);
    // Waits up to releaseGraceOnExit for the releases still being sent (a throw-away profile
    // should not be left behind), then cancels them.
    virtual ~VelmoraBridge();
    static constexpr std::chrono::milliseconds releaseGraceOnExit{1000};
    VelmoraBridge(const VelmoraBridge&) = delete;
    VelmoraBridge& operator=(const VelmoraBridge&) = delete;

    static VelmoraBridge& shared();

    int port() const { return port_; }
    const std::filesystem::path& baseDirectoryURL() const { return baseDirectory_; }
    const std::optional<std::filesystem::path>& legacyFallbackDirectoryURL() const {
        return legacyDirectory_;
    }

    virtual std::filesystem::path tokenFileURL() const;
    // The token of the first candidate file that is a regular file of this user, not a link,
    // readable by nobody else and holding at least 16 characters once trimmed.
    virtual std::optional<std::string> readToken() const;
    // Never fails.
    virtual Health checkHealth() const;
    // One authenticated request; the answer's JSON object (empty when it is none). Throws
    // VelmoraBridgeError (code 503 when no answer came).
    virtual json::Value call(std::string_view path, std::string_view method,
                             const std::optional<json::Value>& body, double timeoutSeconds);
    // The page's compact text; the agent is released afterwards, whatever the outcome.
    virtual std::string ephemeralWebLookup(const std::string& url, const std::string& agentId);
    // Whether Velmora took the link. Never fails.
    virtual bool openExternalLink(const std::string& url, const std::string& agentId, bool bringToFront);

    // Blocks until the releases started so far have been sent (or failed).
    void waitForPendingReleases();

  private:
    std::string address(std::string_view path) const;
    // Throws unless every listener that can take a connection to 127.0.0.1:port is owned by
    // this user, so the token never goes to another user's program on the port.
    void requireOwnListener() const;
    void releaseLater(const std::string& agentId);
    json::Value callCancellable(std::string_view path, std::string_view method,
                                const std::optional<json::Value>& body, double timeoutSeconds,
                                const platform::CancellationToken& cancellation);
    // nullopt: no limit. Past the deadline the releases still going are cancelled.
    void waitForPendingReleases(std::optional<std::chrono::steady_clock::time_point> deadline);

    int port_;
    std::filesystem::path baseDirectory_;
    std::mutex releasesMutex_;
    std::vector<std::future<void>> pendingReleases_;
    std::optional<std::filesystem::path> legacyDirectory_;
    std::shared_ptr<const platform::HttpClient> session_;
    // Last: destroying the bridge awaits the releases before anything they use goes away.
    platform::TaskGroup releases_;
};

// Whether the loopback listeners on `port` in these /proc/net/tcp and /proc/net/tcp6 texts all
// belong to `uid`: nullopt when none listens, else the verdict.
std::optional<bool> velmoraListenersOwnedBy(std::string_view tcp, std::string_view tcp6, int port,
                                            unsigned uid);

} // namespace zelk
