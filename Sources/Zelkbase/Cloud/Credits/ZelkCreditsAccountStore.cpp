#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <utility>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
using State = ZelkCreditsAccountStore::State;

ZelkCreditsClock ZelkCreditsClock::system() {
    return {[] { return std::chrono::system_clock::now(); },
            [](std::chrono::nanoseconds duration, std::stop_token stop) {
                std::mutex mutex;
                std::condition_variable_any wake;
                std::unique_lock lock(mutex);
                return !wake.wait_for(lock, stop, duration, [] { return false; }) && !stop.stop_requested();
            }};
}

struct ZelkCreditsAccountStore::Core {
    std::shared_ptr<ZelkCreditsAccountManager> manager;
    ZelkCreditsClock clock;
    mutable std::mutex mutex;
    State state;
    std::map<int, Observer> observers;
    int nextObserver = 1;
    // Bumped by sign-out: a refresh that began before it finds another value and is dropped,
    // so its late answer cannot sign the user back in.
    std::uint64_t accountGeneration = 0;
    // Bumped when this store is about to save a token (a paste, a finished sign-in): a refresh
    // made with the token before it is dropped, so the old token's refusal cannot sign out the
    // new one. A sibling's newer token is caught by reading the file before the answer is used.
    std::uint64_t tokenGeneration = 0;
    // A refresh was asked for while one was running: it runs again with the token saved by
    // then, and these callers hear from that one.
    bool refreshAgain = false;
    std::vector<std::function<void()>> waitingForRefresh;
    // The digest (never the token itself) of a token the gateway refused and when it did, so a
    // view that asks for a fresh state on every build does not send it again before the refusal
    // is old, even when no sync time is known.
    std::optional<std::string> refusedTokenDigest;
    ZelkCreditsClock::TimePoint refusedAt{};
    std::uint64_t activeSignIn = 0;
    std::uint64_t nextSignIn = 1;
    std::stop_source activeSignInStop;

    // Changes the state on the main executor, then tells the observers (outside the lock).
    void change(const std::function<void(Core&)>& mutate) {
        {
            std::lock_guard lock(mutex);
            mutate(*this);
        }
        notify();
    }
    void notify() {
        std::vector<Observer> copies;
        {
            std::lock_guard lock(mutex);
            for (const auto& [id, observer] : observers) {
                copies.push_back(observer);
            }
        }
        for (const auto& observer : copies) {
            observer();
        }
    }
};

namespace {

std::string digestOf(const std::string& token) {
    return crypto::sha256Hex(token);
}

void onMain(const std::weak_ptr<ZelkCreditsAccountStore::Core>& weak,
            std::function<void(ZelkCreditsAccountStore::Core&)> work) {
    platform::mainExecutor().post([weak, work = std::move(work)] {
        if (auto core = weak.lock()) {
            work(*core);
        }
    });
}

std::string pasteText() {
    return zelkText("Please paste a valid Halvero token.", "Lütfen geçerli bir Halvero jetonu yapıştırın.");
}


std::optional<ZelkAppBudgetStatus> currentBudgetOf(const State& state) {
    if (!state.profile) {
        return std::nullopt;
    }
    if (state.profile->currentAppBudget) {
        return state.profile->currentAppBudget;
    }
    if (!state.profile->appBudgets) {
        return std::nullopt;
    }
    const std::string wanted = unicode::trimWhitespaceAndNewlines(ZelkCreditsAccountManager::resolvedAppName());
    const auto lower = [](std::string text) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return text;
    };
    for (const auto& budget : *state.profile->appBudgets) {
        if (lower(budget.app) == lower(wanted)) {
            return budget;
        }
    }
    return std::nullopt;
}

} // namespace

ZelkCreditsAccountStore::ZelkCreditsAccountStore(std::shared_ptr<ZelkCreditsAccountManager> manager,
                                                 ZelkCreditsClock clock)
    : core_(std::make_shared<Core>()) {
    core_->manager = std::move(manager);
    core_->clock = std::move(clock);
}

ZelkCreditsAccountStore& ZelkCreditsAccountStore::shared() {
    // The shared manager lives for the process; the store only borrows it.
    static ZelkCreditsAccountStore store(
        std::shared_ptr<ZelkCreditsAccountManager>(&ZelkCreditsAccountManager::shared(), [](ZelkCreditsAccountManager*) {}));
    return store;
}

ZelkCreditsAccountStore::~ZelkCreditsAccountStore() {
    tasks_.stop();
}

void ZelkCreditsAccountStore::spawn(std::function<void(std::stop_token)> work) {
    (void)tasks_.spawn([work = std::move(work)](const platform::CancellationToken& token) {
        // Stopping the store also ends a gateway request that is waiting for its answer.
        ZelkCreditsAccountManager::RequestCancellationScope scope(token);
        work(token.stopToken());
    });
}

State ZelkCreditsAccountStore::state() const {
    std::lock_guard lock(core_->mutex);
    return core_->state;
}

int ZelkCreditsAccountStore::addObserver(Observer observer) {
    std::lock_guard lock(core_->mutex);
    const int id = core_->nextObserver++;
    core_->observers[id] = std::move(observer);
    return id;
}

void ZelkCreditsAccountStore::removeObserver(int id) {
    std::lock_guard lock(core_->mutex);
    core_->observers.erase(id);
}

std::string ZelkCreditsAccountStore::currentAppName() const {
    const State s = state();
    if (s.profile && s.profile->currentAppBudget && !s.profile->currentAppBudget->app.empty()) {
        return s.profile->currentAppBudget->app;
    }
    return ZelkCreditsAccountManager::resolvedAppName();
}

std::optional<ZelkAppBudgetStatus> ZelkCreditsAccountStore::currentAppBudget() const {
    return currentBudgetOf(state());
}

std::vector<ZelkBudgetWarning> ZelkCreditsAccountStore::budgetWarnings() const {
    const State s = state();
    return s.profile && s.profile->budgetWarnings ? *s.profile->budgetWarnings : std::vector<ZelkBudgetWarning>{};
}

ZelkCreditsHealthStatus ZelkCreditsAccountStore::healthStatus() const {
    const State s = state();
    if (!s.isSignedIn || !s.profile) {
        return ZelkCreditsHealthStatus::disconnected;
    }
    const auto budget = currentBudgetOf(s);
    const auto warnings = s.profile->budgetWarnings.value_or(std::vector<ZelkBudgetWarning>{});
    if (s.profile->availableMicros <= 0 || (budget && budget->exceeded) ||
        std::any_of(warnings.begin(), warnings.end(), [](const auto& w) { return w.isCritical(); })) {
        return ZelkCreditsHealthStatus::critical;
    }
    if (s.profile->lowBalance) {
        return ZelkCreditsHealthStatus::warning;
    }
    if (budget && (budget->nearLimit || budget->effectiveDailyRatio().value_or(0) >= 0.8 ||
                   budget->effectiveMonthlyRatio().value_or(0) >= 0.8)) {
        return ZelkCreditsHealthStatus::warning;
    }
    return warnings.empty() ? ZelkCreditsHealthStatus::healthy : ZelkCreditsHealthStatus::warning;
}

bool ZelkCreditsAccountStore::hasWarningOrAlert() const {
    const auto health = healthStatus();
    return health == ZelkCreditsHealthStatus::warning || health == ZelkCreditsHealthStatus::critical;
}

std::string ZelkCreditsAccountStore::portalAddress() const {
    const State s = state();
    return s.profile ? s.profile->portalUrl : std::string(ZelkCreditsAccountManager::defaultPortalURL);
}

void ZelkCreditsAccountStore::refresh(std::function<void()> done) {
    refreshThen(std::move(done));
}

void ZelkCreditsAccountStore::refreshThen(std::function<void()> done) {
    std::uint64_t generation = 0, tokenGeneration = 0;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->state.isRefreshing) {
            core_->refreshAgain = true;
            if (done) {
                core_->waitingForRefresh.push_back(std::move(done));
            }
            return;
        }
        core_->state.isRefreshing = true;
        generation = core_->accountGeneration;
        tokenGeneration = core_->tokenGeneration;
    }
    core_->notify();
    std::weak_ptr<Core> weak = core_;
    Core* core = core_.get();
    spawn([this, weak, core, generation, tokenGeneration, done](std::stop_token) {
        using Apply = std::function<void(Core&)>;
        Apply apply;
        const auto token = core->manager->savedToken();
        if (!token) {
            apply = [](Core& c) {
                c.state.isSignedIn = false;
                c.state.profile.reset();
                c.state.activeAIProviders.clear();
                c.state.lastSyncedAt = c.clock.now();
                c.state.lastError.reset();
            };
        } else {
            try {
                auto profile = core->manager->fetchProfile();
                std::optional<std::vector<ZelkGatewayAIProvider>> providers;
                try {
                    providers = core->manager->fetchAvailableAIProviders().providers;
                } catch (const std::exception&) {
                    // The provider list is optional: the old one stays and nothing is reported.
                }
                apply = [profile, providers](Core& c) {
                    c.state.profile = profile;
                    c.state.isSignedIn = true;
                    c.state.lastSyncedAt = c.clock.now();
                    c.state.lastError.reset();
                    c.refusedTokenDigest.reset();
                    if (providers) {
                        c.state.activeAIProviders = *providers;
                    }
                };
            } catch (const ZelkCreditsError& error) {
                const std::string text = error.errorDescription();
                if (error.kind() == ZelkCreditsError::Kind::unauthorized) {
                    const std::string digest = digestOf(*token);
                    apply = [text, digest](Core& c) {
                        c.state.isSignedIn = false;
                        c.state.profile.reset();
                        c.state.lastError = text;
                        c.refusedTokenDigest = digest;
                        c.refusedAt = c.clock.now();
                    };
                } else {
                    apply = [text](Core& c) { c.state.lastError = text; };
                }
            } catch (const std::exception& error) {
                const std::string text = zelkCreditsErrorText(error);
                apply = [text](Core& c) { c.state.lastError = text; };
            }
        }
        onMain(weak, [this, apply, generation, tokenGeneration, token, done](Core& c) {
            // The newest token wins: an answer about a token that is no longer the saved one is
            // dropped and the account asked again with the saved one.
            const bool tokenReplaced = c.manager->savedToken() != token;
            bool again = false;
            std::vector<std::function<void()>> waiting;
            c.change([&](Core& locked) {
                if (locked.accountGeneration == generation) {
                    if (locked.tokenGeneration == tokenGeneration && !tokenReplaced) {
                        apply(locked);
                    } else {
                        locked.refreshAgain = true;
                    }
                }
                locked.state.isRefreshing = false;
                again = std::exchange(locked.refreshAgain, false);
                waiting.swap(locked.waitingForRefresh);
            });
            if (done) {
                done();
            }
            if (again) {
                refreshThen([waiting = std::move(waiting)] {
                    for (const auto& caller : waiting) {
                        caller();
                    }
                });
            }
        });
    });
}

void ZelkCreditsAccountStore::refreshIfStale(double maxAgeSeconds, std::function<void()> done) {
    const State s = state();
    const auto finish = [&] {
        if (done) {
            done();
        }
    };
    if (s.isRefreshing) {
        return finish();
    }
    const auto now = core_->clock.now();
    const auto olderThanMax = [&](ZelkCreditsClock::TimePoint since) {
        return std::chrono::duration<double>(now - since).count() >= maxAgeSeconds;
    };
    const auto token = core_->manager->savedToken();
    {
        std::lock_guard lock(core_->mutex);
        if (token && !s.isSignedIn && core_->refusedTokenDigest == digestOf(*token) && !olderThanMax(core_->refusedAt)) {
            // The gateway refused this very token a moment ago; asking again before the refusal
            // is old would only repeat it. Another token, or an explicit refresh, asks at once.
            return finish();
        }
    }
    if (!s.lastSyncedAt || olderThanMax(*s.lastSyncedAt)) {
        return refresh(std::move(done));
    }
    if (token.has_value() == s.isSignedIn) {
        return finish();
    }
    refresh(std::move(done));
}

void ZelkCreditsAccountStore::saveAppBudget(std::optional<std::string> app, std::optional<double> daily,
                                            std::optional<double> monthly, std::optional<double> threshold,
                                            std::function<void(bool)> done) {
    changeAppBudget(std::move(app), [daily, monthly, threshold](ZelkCreditsAccountManager& manager,
                                                                const std::string& name) {
        manager.saveAppBudget(name, daily, monthly, threshold);
    }, std::move(done));
}

void ZelkCreditsAccountStore::deleteAppBudget(std::optional<std::string> app, std::function<void(bool)> done) {
    changeAppBudget(std::move(app), [](ZelkCreditsAccountManager& manager, const std::string& name) {
        manager.deleteAppBudget(name);
    }, std::move(done));
}

void ZelkCreditsAccountStore::changeAppBudget(
    std::optional<std::string> app, std::function<void(ZelkCreditsAccountManager&, const std::string&)> change,
    std::function<void(bool)> done) {
    bool busy = false;
    core_->change([&](Core& c) {
        busy = c.state.isSavingBudget;
        c.state.isSavingBudget = true;
    });
    if (busy) {
        if (done) {
            done(false);
        }
        return;
    }
    std::string name = app ? unicode::trimWhitespaceAndNewlines(*app) : std::string();
    if (name.empty()) {
        name = currentAppName();
    }
    std::weak_ptr<Core> weak = core_;
    Core* core = core_.get();
    spawn([this, weak, core, name, change = std::move(change), done](std::stop_token) {
        std::optional<std::string> failure;
        try {
            change(*core->manager, name);
        } catch (const std::exception& error) {
            failure = zelkCreditsErrorText(error);
        }
        onMain(weak, [this, failure, done](Core& c) {
            if (failure) {
                c.change([&](Core& l) {
                    l.state.lastError = failure;
                    l.state.isSavingBudget = false;
                });
                if (done) {
                    done(false);
                }
                return;
            }
            c.change([](Core& l) { l.state.lastError.reset(); });
            refreshThen([this, done] {
                core_->change([](Core& l) { l.state.isSavingBudget = false; });
                if (done) {
                    done(true);
                }
            });
        });
    });
}

void ZelkCreditsAccountStore::cancelPendingSignIn() {
    core_->change([](Core& c) {
        if (c.activeSignIn != 0) {
            c.activeSignInStop.request_stop();
            c.activeSignIn = 0;
        }
        c.state.isSigningIn = false;
        c.state.pendingConnectURL.reset();
        c.state.pendingDeviceSignIn.reset();
    });
}

void ZelkCreditsAccountStore::saveManualToken(const std::string& token, std::function<void(bool)> done) {
    const std::string trimmedToken = unicode::trimWhitespaceAndNewlines(token);
    if (trimmedToken.empty()) {
        core_->change([](Core& c) { c.state.lastError = pasteText(); });
        if (done) {
            done(false);
        }
        return;
    }
    if (!ZelkCreditsAccountManager::isSendableToken(trimmedToken)) {
        // It could never be sent as it is: storing it would only replace a working token.
        core_->change([](Core& c) { c.state.lastError = ZelkCreditsAccountManager::tokenNotSendableText(); });
        if (done) {
            done(false);
        }
        return;
    }
    cancelPendingSignIn();
    core_->change([](Core& c) { ++c.tokenGeneration; });
    std::weak_ptr<Core> weak = core_;
    Core* core = core_.get();
    spawn([this, weak, core, trimmedToken, done](std::stop_token) {
        const auto written = core->manager->storeToken(trimmedToken);
        onMain(weak, [this, written, done](Core& c) {
            using TokenWrite = ZelkCreditsAccountManager::TokenWrite;
            if (written != TokenWrite::written) {
                c.change([written](Core& l) {
                    l.state.lastError = written == TokenWrite::busy ? ZelkCreditsAccountManager::accountFileBusyText()
                                                                    : ZelkCreditsAccountManager::tokenNotSavedText();
                });
                if (done) {
                    done(false);
                }
                return;
            }
            refreshThen([this, done] {
                if (done) {
                    done(state().isSignedIn);
                }
            });
        });
    });
}

void ZelkCreditsAccountStore::openBudgetsPage(ZelkLanguage language) {
    if (distributionChannel().value == ZelkDistributionChannel::appStore) {
        return;
    }
    if (auto url = ZelkCreditsAccountManager::budgetsURL(portalAddress(), language);
        url && ZelkCreditsAccountManager::isOpenableURL(*url)) {
        core_->manager->openInBrowser(*url);
    }
}

void ZelkCreditsAccountStore::openTopUpPage(ZelkLanguage language) {
    if (auto url = ZelkCreditsAccountManager::topUpURL(portalAddress(), language);
        url && ZelkCreditsAccountManager::isOpenableURL(*url)) {
        core_->manager->openInBrowser(*url);
    }
}

void ZelkCreditsAccountStore::signOut(std::function<void()> done) {
    cancelPendingSignIn();
    core_->change([](Core& c) { ++c.accountGeneration; });
    std::weak_ptr<Core> weak = core_;
    Core* core = core_.get();
    spawn([weak, core, done](std::stop_token) {
        const auto kept = core->manager->signOut();
        onMain(weak, [done, kept](Core& c) {
            c.change([&](Core& l) {
                l.state.isSignedIn = false;
                l.state.profile.reset();
                l.state.activeAIProviders.clear();
                l.state.lastSyncedAt = l.clock.now();
                l.state.lastError = kept;
            });
            if (done) {
                done();
            }
        });
    });
}

void ZelkCreditsAccountStore::applyLiveBillingBalance(std::optional<double> usd, std::optional<double> credits) {
    const State s = state();
    const double unit = s.profile ? static_cast<double>(s.profile->creditUnitMicros > 1 ? s.profile->creditUnitMicros : 1)
                                  : 1000.0;
    const auto fromUSD = roundedMicros(usd, 1'000'000.0);
    const auto fromCredits = roundedMicros(credits, unit);
    if (!fromUSD && !fromCredits) {
        return;
    }
    core_->change([&](Core& c) {
        if (c.state.profile) {
            c.state.profile = c.state.profile->updatingBalance(fromUSD ? usd : std::nullopt,
                                                               fromUSD ? std::nullopt : credits);
        } else {
            const std::int64_t amount = std::max<std::int64_t>(0, fromUSD ? *fromUSD : *roundedMicros(credits, 1000.0));
            ZelkCreditAccountProfile profile;
            profile.availableMicros = amount;
            profile.balanceMicros = amount;
            profile.creditUnitMicros = 1000;
            profile.lowBalance = amount < 2'000'000;
            profile.portalUrl = std::string(ZelkCreditsAccountManager::defaultPortalURL);
            c.state.profile = profile;
        }
        c.state.isSignedIn = true;
        c.state.lastSyncedAt = c.clock.now();
    });
}

namespace {

// Ends a sign-in task's visible state, unless another sign-in has taken its place meanwhile.
void finishSignIn(const std::weak_ptr<ZelkCreditsAccountStore::Core>& weak, std::uint64_t id,
                  std::optional<std::string> error) {
    onMain(weak, [id, error](ZelkCreditsAccountStore::Core& c) {
        c.change([&](ZelkCreditsAccountStore::Core& l) {
            if (l.activeSignIn != id) {
                return;
            }
            l.activeSignIn = 0;
            l.state.isSigningIn = false;
            l.state.pendingConnectURL.reset();
            l.state.pendingDeviceSignIn.reset();
            if (error) {
                l.state.lastError = error;
            }
        });
    });
}

} // namespace

void ZelkCreditsAccountStore::refreshAfterSignIn(std::uint64_t id) {
    std::weak_ptr<Core> weak = core_;
    onMain(weak, [this, id](Core& c) {
        bool current = false;
        c.change([&](Core& l) {
            current = l.activeSignIn == id;
            if (current) {
                l.state.pendingDeviceSignIn.reset();
                ++l.tokenGeneration;
            }
        });
        // A sign-out, a cancel or another sign-in since then has the last word.
        if (current) {
            refreshThen({});
        }
    });
}

std::uint64_t ZelkCreditsAccountStore::beginSignIn(const std::stop_source& stop) {
    std::uint64_t id = 0;
    core_->change([&](Core& c) {
        c.state.isSigningIn = true;
        c.state.lastError.reset();
        id = c.nextSignIn++;
        c.activeSignIn = id;
        c.activeSignInStop = stop;
    });
    return id;
}

void ZelkCreditsAccountStore::startOneClickSignIn() {
    cancelPendingSignIn();
    std::stop_source stop;
    const std::uint64_t id = beginSignIn(stop);
    const std::string portal = portalAddress();
    std::weak_ptr<Core> weak = core_;
    Core* core = core_.get();
    spawn([this, weak, core, id, stop, portal](std::stop_token storeStop) {
        auto signal = std::make_shared<ZelkLoopbackCancelSignal>();
        // The redemption request and its token write end with the sign-in too, not only with the
        // store: a sign-out while the code is being redeemed must not be undone by its answer.
        platform::CancellationToken requests;
        std::stop_callback onStoreStop(storeStop, [signal, requests] {
            signal->cancel();
            requests.cancel();
        });
        std::stop_callback onCancel(stop.get_token(), [signal, requests] {
            signal->cancel();
            requests.cancel();
        });
        ZelkCreditsAccountManager::RequestCancellationScope scope(requests);
        try {
            core->manager->startOneClickSignIn(
                portal, browserSignInSeconds, true,
                [weak, id](const std::string& url) {
                    onMain(weak, [id, url](Core& c) {
                        c.change([&](Core& l) {
                            if (l.activeSignIn == id) {
                                l.state.pendingConnectURL = url;
                            }
                        });
                    });
                },
                signal);
            refreshAfterSignIn(id);
            finishSignIn(weak, id, std::nullopt);
        } catch (const ZelkCreditsError& error) {
            finishSignIn(weak, id,
                         error.kind() == ZelkCreditsError::Kind::signInCancelled
                             ? std::nullopt
                             : std::optional<std::string>(error.errorDescription()));
        } catch (const std::exception& error) {
            finishSignIn(weak, id, zelkCreditsErrorText(error));
        }
    });
}

void ZelkCreditsAccountStore::startDeviceSignIn() {
    cancelPendingSignIn();
    std::stop_source stop;
    const std::uint64_t id = beginSignIn(stop);
    std::weak_ptr<Core> weak = core_;
    Core* core = core_.get();
    spawn([this, weak, core, id, stop](std::stop_token storeStop) {
        std::stop_source mine;
        std::stop_callback onStoreStop(storeStop, [&mine] { mine.request_stop(); });
        std::stop_callback onCancel(stop.get_token(), [&mine] { mine.request_stop(); });
        const std::stop_token cancelled = mine.get_token();
        platform::CancellationToken requests;
        std::stop_callback cancelRequests(cancelled, [requests] { requests.cancel(); });
        ZelkCreditsAccountManager::RequestCancellationScope scope(requests);
        try {
            const ZelkDeviceSignInStart start = core->manager->startDeviceSignIn(ZelkCreditsAccountManager::resolvedAppName());
            onMain(weak, [id, start](Core& c) {
                c.change([&](Core& l) {
                    if (l.activeSignIn == id) {
                        l.state.pendingDeviceSignIn = start;
                    }
                });
            });
            // The gateway names these pages: only an encrypted one (or one on this machine) opens.
            if (ZelkCreditsAccountManager::isOpenableURL(start.verificationURIComplete)) {
                core->manager->openInBrowser(start.verificationURIComplete);
            } else if (ZelkCreditsAccountManager::isOpenableURL(start.verificationURI)) {
                core->manager->openInBrowser(start.verificationURI);
            }
            // The gateway's numbers are clamped before they become durations: a huge one would
            // wrap the conversion and either spin the loop or end the sign-in at once.
            const auto deadline = core->clock.now() + std::chrono::seconds(std::clamp<std::int64_t>(
                                                          start.expiresIn, 60, maxDeviceSignInSeconds));
            std::int64_t interval = std::clamp<std::int64_t>(std::max<std::int64_t>(start.interval, 3), 1, 60);
            while (true) {
                if (core->clock.now() >= deadline) {
                    finishSignIn(weak, id, zelkText("Device approval code expired.", "Onay kodunun süresi doldu."));
                    return;
                }
                if (cancelled.stop_requested() || !core->clock.sleep(std::chrono::seconds(interval), cancelled) ||
                    cancelled.stop_requested()) {
                    finishSignIn(weak, id, std::nullopt);
                    return;
                }
                const ZelkDevicePollResult result = core->manager->pollDeviceSignIn(start.deviceCode);
                using Kind = ZelkDevicePollResult::Kind;
                switch (result.kind) {
                case Kind::pending:
                    break;
                case Kind::slowDown:
                    interval = std::clamp<std::int64_t>(std::min<std::int64_t>(interval + 3, 20), 3, 60);
                    break;
                case Kind::denied:
                    finishSignIn(weak, id, zelkText("Device connection was denied.", "Cihaz bağlantısı reddedildi."));
                    return;
                case Kind::expired:
                    finishSignIn(weak, id, zelkText("Device approval code expired.", "Onay kodunun süresi doldu."));
                    return;
                case Kind::approved:
                    refreshAfterSignIn(id);
                    finishSignIn(weak, id, std::nullopt);
                    return;
                }
            }
        } catch (const std::exception& error) {
            finishSignIn(weak, id, cancelled.stop_requested() ? std::nullopt
                                                               : std::optional<std::string>(zelkCreditsErrorText(error)));
        }
    });
}

} // namespace zelk
