#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "ZelkPlatform/Bus/SessionBusConnection.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk::platform {
namespace {

constexpr const char* kPath = "/com/halvero/Notifications";
constexpr const char* kInterface = "com.halvero.Notifications";
constexpr const char* kMember = "Posted";
constexpr const char* kMatch =
    "type='signal',path='/com/halvero/Notifications',interface='com.halvero.Notifications',member='Posted'";

// One connection owned by one listening thread. The match is added before the thread starts, so
// nothing posted after addObserver returns can slip past it.
class SessionBusNotificationCenter final : public DistributedNotificationCenter {
  public:
    ~SessionBusNotificationCenter() override { stopListening(); }

    void post(const std::string& name, const std::string& object) override {
        // A connection of its own: connections are not shared between threads.
        if (auto bus = SessionBusConnection::open()) {
            static_cast<void>(bus->emitSignal(kPath, kInterface, kMember, {name, object}));
        }
    }

    Token addObserver(const std::string& name, Observer observer) override {
        std::lock_guard guard(lock_);
        const Token token = next_++;
        entries_.push_back({token, name, std::make_shared<Observer>(std::move(observer))});
        startListeningLocked();
        return token;
    }

    // Once this returns the observer never runs again, so whatever it refers to may go. An
    // observer that removes itself, or another, on the listening thread does not wait for itself.
    void removeObserver(Token token) override {
        std::thread::id listener;
        {
            std::lock_guard guard(lock_);
            std::erase_if(entries_, [token](const Entry& entry) { return entry.token == token; });
            listener = thread_.get_id();
        }
        if (listener != std::this_thread::get_id()) {
            const std::lock_guard delivering(deliveryLock_);
        }
    }

  private:
    struct Entry {
        Token token;
        std::string name;
        std::shared_ptr<Observer> observer;
    };

    void startListeningLocked() {
        if (thread_.joinable()) {
            return;
        }
        auto bus = SessionBusConnection::open();
        if (!bus) {
            return; // no session bus: observers stay registered and a later call tries again
        }
        const auto onSignal = [this](const std::vector<std::string>& arguments) {
            // A signal of another shape on our path is none of ours.
            if (arguments.size() >= 2) {
                deliver({arguments[0], arguments[1]});
            }
        };
        if (!bus->addMatch(kMatch, onSignal) || !wake_.valid()) {
            return;
        }
        stop_ = false;
        thread_ = std::thread([this, bus = std::move(*bus)]() mutable { listen(bus); });
    }

    void signalWake() const {
        const std::uint64_t one = 1;
        while (::write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    void stopListening() {
        {
            std::lock_guard guard(lock_);
            if (!thread_.joinable()) {
                return;
            }
            stop_ = true;
        }
        signalWake();
        thread_.join();
    }

    void listen(SessionBusConnection& bus) {
        while (!stop_) {
            if (!bus.processPending() || stop_) {
                break; // the bus went away: nothing more can arrive on this connection
            }
            if (!bus.waitForActivity(wake_.get())) {
                break;
            }
        }
    }

    bool isRegistered(Token token) {
        std::lock_guard guard(lock_);
        return std::any_of(entries_.begin(), entries_.end(),
                           [token](const Entry& entry) { return entry.token == token; });
    }

    // Observers run without the registry lock, so that they may add or remove observers, but
    // under the delivery lock, which removeObserver waits on.
    void deliver(const DistributedNotification& notification) {
        const std::lock_guard delivering(deliveryLock_);
        std::vector<std::pair<Token, std::shared_ptr<Observer>>> targets;
        {
            std::lock_guard guard(lock_);
            for (const auto& entry : entries_) {
                if (entry.name == notification.name) {
                    targets.emplace_back(entry.token, entry.observer);
                }
            }
        }
        for (const auto& [token, observer] : targets) {
            // An earlier observer of this notification may have removed this one.
            if (isRegistered(token)) {
                (*observer)(notification);
            }
        }
    }

    std::mutex lock_;
    std::mutex deliveryLock_; // held by the listening thread while observers run
    std::vector<Entry> entries_;
    Token next_ = 1;
    UniqueFd wake_{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

std::shared_ptr<DistributedNotificationCenter> makeSessionBusNotificationCenter() {
    return std::make_shared<SessionBusNotificationCenter>();
}

} // namespace zelk::platform
