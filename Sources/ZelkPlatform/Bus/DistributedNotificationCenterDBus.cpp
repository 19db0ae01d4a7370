#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include <systemd/sd-bus.h>

#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk::platform {
namespace {

constexpr const char* kPath = "/com/halvero/Notifications";
constexpr const char* kInterface = "com.halvero.Notifications";
constexpr const char* kMember = "Posted";
constexpr const char* kMatch =
    "type='signal',path='/com/halvero/Notifications',interface='com.halvero.Notifications',member='Posted'";

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusCloser>;

struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using MessagePtr = std::unique_ptr<sd_bus_message, MessageUnref>;

struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using SlotPtr = std::unique_ptr<sd_bus_slot, SlotUnref>;

BusPtr openSessionBus() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        return nullptr;
    }
    return BusPtr(bus);
}

int pollTimeoutMs(sd_bus* bus) {
    std::uint64_t until = 0;
    if (sd_bus_get_timeout(bus, &until) < 0 || until == UINT64_MAX) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUs =
        static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    if (until <= nowUs) {
        return 0;
    }
    const std::uint64_t ms = (until - nowUs + 999) / 1000;
    return ms > 60000 ? 60000 : static_cast<int>(ms);
}

// One connection owned by one listening thread. The match is added before the thread starts, so
// nothing posted after addObserver returns can slip past it.
class SessionBusNotificationCenter final : public DistributedNotificationCenter {
  public:
    ~SessionBusNotificationCenter() override { stopListening(); }

    void post(const std::string& name, const std::string& object) override {
        // A connection of its own: sd-bus connections are not shared between threads.
        const BusPtr bus = openSessionBus();
        if (!bus) {
            return;
        }
        if (sd_bus_emit_signal(bus.get(), kPath, kInterface, kMember, "ss", name.c_str(), object.c_str()) >=
            0) {
            sd_bus_flush(bus.get());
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
        BusPtr bus = openSessionBus();
        if (!bus) {
            return; // no session bus: observers stay registered and a later call tries again
        }
        sd_bus_slot* slot = nullptr;
        if (sd_bus_add_match(bus.get(), &slot, kMatch, &SessionBusNotificationCenter::onSignal, this) < 0) {
            return;
        }
        SlotPtr match(slot);
        if (!wake_.valid()) {
            return;
        }
        stop_ = false;
        thread_ = std::thread([this, bus = std::move(bus), match = std::move(match)]() mutable {
            listen(bus.get());
            match.reset();
        });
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

    void listen(sd_bus* bus) {
        while (!stop_) {
            int r = 0;
            while ((r = sd_bus_process(bus, nullptr)) > 0 && !stop_) {
            }
            if (r < 0 || stop_) {
                break; // the bus went away: nothing more can arrive on this connection
            }
            const int events = sd_bus_get_events(bus);
            pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(events < 0 ? POLLIN : events), 0},
                             {wake_.get(), POLLIN, 0}};
            if (::poll(fds, 2, pollTimeoutMs(bus)) < 0 && errno != EINTR) {
                break;
            }
        }
    }

    static int onSignal(sd_bus_message* message, void* userdata, sd_bus_error*) {
        const char* name = nullptr;
        const char* object = nullptr;
        if (sd_bus_message_read(message, "ss", &name, &object) < 0 || name == nullptr) {
            return 0;
        }
        static_cast<SessionBusNotificationCenter*>(userdata)->deliver({name, object ? object : ""});
        return 0;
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

bool sessionBusNameHasOwner(const std::string& busName) {
    const BusPtr bus = openSessionBus();
    if (!bus) {
        return false;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r =
        sd_bus_call_method(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", &error, &reply, "s", busName.c_str());
    sd_bus_error_free(&error);
    if (r < 0) {
        return false;
    }
    const MessagePtr owned(reply);
    int hasOwner = 0;
    return sd_bus_message_read(reply, "b", &hasOwner) >= 0 && hasOwner != 0;
}

bool activateSessionBusApplication(const std::string& busName) {
    std::string path = "/" + busName;
    for (char& c : path) {
        if (c == '.') {
            c = '/';
        } else if (c == '-') {
            c = '_';
        }
    }
    const BusPtr bus = openSessionBus();
    if (!bus) {
        return false;
    }
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &raw, busName.c_str(), path.c_str(),
                                       "org.freedesktop.Application", "Activate") < 0) {
        return false;
    }
    const MessagePtr message(raw);
    if (sd_bus_message_append(raw, "a{sv}", 0) < 0 || sd_bus_message_set_expect_reply(raw, 0) < 0 ||
        sd_bus_send(bus.get(), raw, nullptr) < 0) {
        return false;
    }
    return sd_bus_flush(bus.get()) >= 0;
}

} // namespace zelk::platform
