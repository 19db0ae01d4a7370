#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/Credits/ZelkDistributionChannel.hpp"
#include "Zelkbase/Cloud/Credits/ZelkLoopbackHTTP.hpp"

namespace zelk {

// Time as the device sign-in sees it, so tests can run its schedule without waiting.
struct ZelkCreditsClock {
    using TimePoint = std::chrono::system_clock::time_point;
    std::function<TimePoint()> now;
    // Waits, ending early on a stop request; false when it was stopped.
    std::function<bool(std::chrono::nanoseconds, std::stop_token)> sleep;

    static ZelkCreditsClock system();
};

// What the credits views see of the family account, and what they drive. Its state changes only
// on the main executor; every manager call runs on a thread the store owns and joins. Observers
// are called on the main executor after each change.
class ZelkCreditsAccountStore {
  public:
    struct State {
        bool isSignedIn = false;
        std::optional<ZelkCreditAccountProfile> profile;
        std::vector<ZelkGatewayAIProvider> activeAIProviders;
        bool isRefreshing = false;
        bool isSigningIn = false;
        bool isSavingBudget = false;
        std::optional<std::string> pendingConnectURL;
        std::optional<ZelkDeviceSignInStart> pendingDeviceSignIn;
        std::optional<ZelkCreditsClock::TimePoint> lastSyncedAt;
        std::optional<std::string> lastError;
    };
    using Observer = std::function<void()>;

    explicit ZelkCreditsAccountStore(std::shared_ptr<ZelkCreditsAccountManager> manager,
                                     ZelkCreditsClock clock = ZelkCreditsClock::system());
    // Stops every running operation (a browser sign-in's listener at once) and waits for them.
    ~ZelkCreditsAccountStore();
    ZelkCreditsAccountStore(const ZelkCreditsAccountStore&) = delete;
    ZelkCreditsAccountStore& operator=(const ZelkCreditsAccountStore&) = delete;

    // The process's store, on the shared manager; created on first use.
    static ZelkCreditsAccountStore& shared();

    State state() const;
    int addObserver(Observer observer);
    void removeObserver(int id);

    static ZelkDistributionChannel distributionChannel() { return ZelkDistributionChannel::current(); }
    static bool allowsExternalPortalLinks() { return distributionChannel().allowsExternalPortalManagementLinks(); }
    static bool allowsExternalWebBillingLinks() { return allowsExternalPortalLinks(); }
    std::string currentAppName() const;
    std::optional<ZelkAppBudgetStatus> currentAppBudget() const;
    std::vector<ZelkBudgetWarning> budgetWarnings() const;
    ZelkCreditsHealthStatus healthStatus() const;
    bool hasWarningOrAlert() const;
    std::string portalAddress() const;

    // Asynchronous operations: each returns at once; `done` runs on the main executor.
    void refresh(std::function<void()> done = {});
    void refreshIfStale(double maxAgeSeconds, std::function<void()> done = {});
    void saveAppBudget(std::optional<std::string> app, std::optional<double> dailyLimitCredits,
                       std::optional<double> monthlyLimitCredits, std::optional<double> lowBalanceThresholdCredits,
                       std::function<void(bool)> done = {});
    void deleteAppBudget(std::optional<std::string> app, std::function<void(bool)> done = {});
    void cancelPendingSignIn();
    void saveManualToken(const std::string& token, std::function<void(bool)> done = {});
    void openBudgetsPage(ZelkLanguage language);
    void openTopUpPage(ZelkLanguage language);
    void signOut(std::function<void()> done = {});
    void applyLiveBillingBalance(std::optional<double> availableUSD, std::optional<double> creditsAvailable);
    void startOneClickSignIn();
    void startDeviceSignIn();

    // How long a browser sign-in waits for the callback.
    static constexpr double browserSignInSeconds = 180;
    // The longest device sign-in, whatever lifetime the gateway gives its code.
    static constexpr std::int64_t maxDeviceSignInSeconds = 24 * 60 * 60;

    // The state behind the store, shared with the work it posts to the main executor.
    struct Core;

  private:
    void spawn(std::function<void(std::stop_token)> work);
    void refreshThen(std::function<void()> done);
    // Marks a sign-in as under way and returns its id; `stop` cancels it.
    std::uint64_t beginSignIn(const std::stop_source& stop);
    // Refreshes after sign-in `id` got its token, unless it was cancelled or replaced meanwhile.
    void refreshAfterSignIn(std::uint64_t id);
    // Saves or deletes one app's budget (`change` runs on a worker), then refreshes the account.
    void changeAppBudget(std::optional<std::string> app,
                         std::function<void(ZelkCreditsAccountManager&, const std::string&)> change,
                         std::function<void(bool)> done);

    std::shared_ptr<Core> core_;
    // Background work (gateway calls, sign-in flows); the destructor cancels and joins it.
    platform::TaskGroup tasks_;
};

} // namespace zelk
