#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Net/HttpClient.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsError.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsRecords.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

class ZelkLoopbackCancelSignal;

// The process's client of the family's account gateway and keeper of the shared token file.
// Every call takes the manager's mutex only around its own file work, never across the network.
// The token is never cached: every operation reads the file afresh, so a sibling app's sign-in or
// sign-out counts at the next request of this one.
class ZelkCreditsAccountManager {
  public:
    static constexpr std::string_view defaultGatewayURL = "https://api.halvero.com";
    static constexpr std::string_view defaultPortalURL = "https://hesap.halvero.com";
    static constexpr std::string_view gatewayURLDefaultsKey = "com.halvero.creditsGatewayURL";

    // Opens an address in the user's browser; false when the opener could not be started.
    using BrowserOpener = std::function<bool(const std::string& url)>;
    // Sees every request just before it is sent (tests read the time limits here).
    using RequestObserver = std::function<void(const platform::HttpRequest&, const platform::HttpOptions&)>;

    ZelkCreditsAccountManager(std::optional<std::filesystem::path> accountDirectory = std::nullopt,
                              std::optional<std::filesystem::path> legacyMaviDirectory = std::nullopt,
                              std::optional<std::string> gatewayURLOverride = std::nullopt,
                              std::shared_ptr<const platform::HttpClient> session = nullptr);

    static ZelkCreditsAccountManager& shared();

    const std::filesystem::path& primaryAccountFile() const { return primaryAccountFile_; }
    const std::optional<std::filesystem::path>& legacyMaviAccountFile() const { return legacyMaviAccountFile_; }
    const std::optional<std::string>& gatewayURLOverride() const { return gatewayURLOverride_; }

    // The override, then $HALVERO_API_URL, then the user default, then the built-in gateway;
    // the first non-blank one, trimmed of spaces and of slashes at both ends.
    static std::string resolvedGatewayURL(const std::optional<std::string>& override);
    // "<app name>/<version> macOS", the value of the app header the gateway reads.
    static std::string currentAppHeader();
    static std::optional<std::string> topUpURL(std::string_view portalBase, ZelkLanguage language);
    static std::optional<std::string> budgetsURL(std::string_view portalBase, ZelkLanguage language);
    // An address that may be handed to the browser: https, or http to this machine's loopback.
    static bool isOpenableURL(std::string_view url);

    // --- The token file.
    enum class TokenWrite { written, refused, failed, cancelled, busy };
    // How long a write or a sign-out waits for another program's lock on the account file.
    static constexpr std::chrono::milliseconds accountFileLockWait{2000};
    std::optional<std::string> savedToken() const;
    // False when nothing was written: a token that cannot be sent (see isSendableToken), or a
    // write that failed (then the earlier file is unchanged).
    bool saveToken(std::string_view token);
    // The same, telling why nothing was written (`busy`: another program held the file's lock).
    TokenWrite storeToken(std::string_view token);
    // The text of a pasted or issued token that isSendableToken refuses.
    static std::string tokenNotSendableText();
    // The text of a write that gave up on another program's lock.
    static std::string accountFileBusyText();
    // A token that can travel in a header as it is stored: not blank, no control characters.
    static bool isSendableToken(std::string_view token);
    // The text of a token that was issued but could not be written to the account file.
    static std::string tokenNotSavedText();
    // False when a file holding the token could not be rewritten.
    bool clearLocalToken();

    // --- Gateway requests. Failures throw ZelkCreditsError (`transferFailed` when no answer
    // came) or json::DecodeError (an answer that does not decode).
    ZelkDeviceSignInStart startDeviceSignIn(const std::string& clientName);
    ZelkDevicePollResult pollDeviceSignIn(const std::string& deviceCode);
    std::string redeemConnectCode(const std::string& code, const std::string& codeVerifier);
    ZelkCreditAccountProfile fetchProfile(const std::optional<std::string>& tokenOverride = std::nullopt);
    std::optional<ZelkAppBudgetStatus> saveAppBudget(const std::string& app, std::optional<double> dailyLimitCredits,
                                                     std::optional<double> monthlyLimitCredits,
                                                     std::optional<double> lowBalanceThresholdCredits,
                                                     const std::optional<std::string>& tokenOverride = std::nullopt);
    void deleteAppBudget(const std::string& app, const std::optional<std::string>& tokenOverride = std::nullopt);
    ZelkGatewayAIModelsResponse fetchAvailableAIProviders(const std::optional<std::string>& tokenOverride = std::nullopt);
    // Never throws: the local token is cleared whatever the gateway says. Returns why a token
    // stays in the file, when one does.
    std::optional<std::string> signOut();

    // --- Browser sign-in. Blocks the calling thread until the callback arrived and the code was
    // redeemed, the time limit passed, or `cancelSignal` was raised; returns the token (already
    // saved). `onConnectURLReady` sees the portal address before the browser is opened.
    std::string startOneClickSignIn(const std::string& portalBase, double timeoutSeconds, bool openBrowser,
                                    const std::function<void(const std::string&)>& onConnectURLReady,
                                    const std::shared_ptr<ZelkLoopbackCancelSignal>& cancelSignal = nullptr);

    // The portal's connect page for a listener on `port`; every value is escaped for a query.
    static std::string connectURL(std::string_view portalBase, std::uint16_t port, std::string_view challenge,
                                  std::string_view state, std::string_view client);

    void setBrowserOpener(BrowserOpener opener);
    // Hands an address to the browser through the opener (xdg-open unless one was set).
    bool openInBrowser(const std::string& url) const;
    // The running app's name: its bundle's display name or name, else the program's file name,
    // else "Halvero".
    static std::string resolvedAppName();
    void setRequestObserver(RequestObserver observer);

    // While one lives on a thread, the gateway requests of that thread end as cancelled as soon
    // as its token is cancelled, so the owner of a waiting request can stop and join it.
    class RequestCancellationScope {
      public:
        explicit RequestCancellationScope(platform::CancellationToken token);
        ~RequestCancellationScope();
        RequestCancellationScope(const RequestCancellationScope&) = delete;
        RequestCancellationScope& operator=(const RequestCancellationScope&) = delete;

      private:
        std::optional<platform::CancellationToken> previous_;
    };

    // The longest piece of a server's error body kept in an error's message.
    static constexpr std::size_t maxErrorBodyBytes = 2048;

  private:
    TokenWrite clearToken();
    // Writes the token unless `cancel` was raised; the check runs under the file lock, so a
    // sign-out that cancels and then clears always comes after or instead of the write.
    TokenWrite writeToken(std::string_view token, const platform::CancellationToken* cancel);
    // Saves a token the gateway issued for a sign-in of this thread; throws when it cannot be
    // kept (unsendable, not written, or the sign-in was cancelled meanwhile).
    void keepIssuedToken(const std::string& token);
    std::string tokenKey() const;
    std::string tokenForRequest(const std::optional<std::string>& tokenOverride) const;
    platform::HttpUrl requestURL(const std::string& path) const;
    platform::HttpResponse send(const std::string& method, const std::string& path, int timeoutSeconds,
                                const std::optional<std::string>& token, const std::optional<json::Value>& body);

    std::filesystem::path primaryAccountFile_;
    std::optional<std::filesystem::path> legacyMaviAccountFile_;
    std::optional<std::string> gatewayURLOverride_;
    std::shared_ptr<const platform::HttpClient> session_;
    // Serialises this process's token writes; other processes are kept out by the file lock.
    mutable std::mutex fileMutex_;
    mutable std::mutex hooksMutex_;
    BrowserOpener opener_;
    RequestObserver observer_;
};

} // namespace zelk
