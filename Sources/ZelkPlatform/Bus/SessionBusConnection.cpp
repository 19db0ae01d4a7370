#include "ZelkPlatform/Bus/SessionBusConnection.hpp"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <system_error>
#include <utility>

#include <systemd/sd-bus.h>

namespace zelk::platform {
namespace {

// Zero leaves the limit to the bus library's default.
constexpr std::chrono::microseconds kNameQueryTimeout{0};

struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using MessagePtr = std::unique_ptr<sd_bus_message, MessageUnref>;

struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using SlotPtr = std::unique_ptr<sd_bus_slot, SlotUnref>;

// Frees the error's texts on every path out of a call.
struct ScopedBusError {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~ScopedBusError() { sd_bus_error_free(&error); }
};

std::string errnoText(int negativeErrno) {
    return std::generic_category().message(-negativeErrno);
}

std::string methodName(const BusMethodCall& method) {
    return method.interface + "." + method.member;
}

// The bus's own explanation where it gave one (a remote error), else the errno text.
std::string causeOf(int r, const sd_bus_error& error) {
    if (error.message != nullptr && *error.message != '\0') {
        return error.message;
    }
    if (error.name != nullptr && *error.name != '\0') {
        return error.name;
    }
    return errnoText(r);
}

int appendArgument(sd_bus_message* message, const BusArgument& argument) {
    return std::visit(
        [message](const auto& value) -> int {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return sd_bus_message_append_basic(message, 's', value.c_str());
            } else if constexpr (std::is_same_v<T, bool>) {
                const int flag = value ? 1 : 0;
                return sd_bus_message_append_basic(message, 'b', &flag);
            } else if constexpr (std::is_same_v<T, BusEmptyVariantDictionary>) {
                return sd_bus_message_append(message, "a{sv}", 0);
            } else {
                int r = sd_bus_message_open_container(message, 'a', "s");
                for (auto it = value.begin(); r >= 0 && it != value.end(); ++it) {
                    r = sd_bus_message_append_basic(message, 's', it->c_str());
                }
                return r < 0 ? r : sd_bus_message_close_container(message);
            }
        },
        argument);
}

BusError movedAway(std::string operation) {
    return BusError(std::move(operation), "connection moved away");
}

int sendAndFlush(sd_bus* bus, sd_bus_message* message) {
    const int r = sd_bus_send(bus, message, nullptr);
    return r < 0 ? r : sd_bus_flush(bus);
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

} // namespace

BusError::BusError(std::string operation, std::string cause)
    : operation_(std::move(operation)), cause_(std::move(cause)),
      message_("session bus: cannot " + operation_ + ": " + cause_) {}

struct SessionBusConnection::State {
    struct Match {
        SignalHandler handler;
        SlotPtr slot;
    };

    sd_bus* bus = nullptr;
    std::vector<std::unique_ptr<Match>> matches;

    // The subscriptions go before the connection they live on.
    ~State() {
        matches.clear();
        if (bus != nullptr) {
            sd_bus_flush_close_unref(bus);
        }
    }

    static int onSignal(sd_bus_message* message, void* userdata, sd_bus_error*) {
        std::vector<std::string> arguments;
        char type = 0;
        while (sd_bus_message_peek_type(message, &type, nullptr) > 0 && type == 's') {
            const char* text = nullptr;
            if (sd_bus_message_read_basic(message, 's', &text) < 0) {
                break;
            }
            arguments.emplace_back(text != nullptr ? text : "");
        }
        static_cast<Match*>(userdata)->handler(arguments);
        return 0;
    }

    std::expected<MessagePtr, BusError> newCall(const BusMethodCall& method) const {
        sd_bus_message* raw = nullptr;
        int r = sd_bus_message_new_method_call(bus, &raw, method.destination.c_str(), method.path.c_str(),
                                               method.interface.c_str(), method.member.c_str());
        MessagePtr message(raw);
        for (auto it = method.arguments.begin(); r >= 0 && it != method.arguments.end(); ++it) {
            r = appendArgument(raw, *it);
        }
        if (r < 0) {
            return std::unexpected(BusError("call " + methodName(method), errnoText(r)));
        }
        return message;
    }

    // A moved-from connection has no state: every call on it fails the same way.
    static std::expected<MessagePtr, BusError> call(const State* state, const BusMethodCall& method,
                                                    std::chrono::microseconds timeout) {
        if (state == nullptr) {
            return std::unexpected(movedAway("call " + methodName(method)));
        }
        return state->callReturningReply(method, timeout);
    }

    std::expected<MessagePtr, BusError> callReturningReply(const BusMethodCall& method,
                                                           std::chrono::microseconds timeout) const {
        auto message = newCall(method);
        if (!message) {
            return std::unexpected(std::move(message.error()));
        }
        ScopedBusError error;
        sd_bus_message* reply = nullptr;
        const int r = sd_bus_call(bus, message->get(), static_cast<std::uint64_t>(timeout.count()),
                                  &error.error, &reply);
        MessagePtr owned(reply);
        if (r < 0) {
            return std::unexpected(BusError("call " + methodName(method), causeOf(r, error.error)));
        }
        return owned;
    }
};

SessionBusConnection::SessionBusConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}
SessionBusConnection::~SessionBusConnection() = default;
SessionBusConnection::SessionBusConnection(SessionBusConnection&& other) noexcept = default;
SessionBusConnection& SessionBusConnection::operator=(SessionBusConnection&& other) noexcept = default;

std::expected<SessionBusConnection, BusError> SessionBusConnection::open() {
    auto state = std::make_unique<State>();
    if (const int r = sd_bus_open_user(&state->bus); r < 0) {
        state->bus = nullptr;
        return std::unexpected(BusError("connect", errnoText(r)));
    }
    return SessionBusConnection(std::move(state));
}

std::expected<void, BusError> SessionBusConnection::emitSignal(const std::string& path,
                                                               const std::string& interface,
                                                               const std::string& member,
                                                               const std::vector<std::string>& arguments) {
    const std::string operation = "emit " + interface + "." + member;
    if (!state_) {
        return std::unexpected(movedAway(operation));
    }
    sd_bus_message* raw = nullptr;
    int r = sd_bus_message_new_signal(state_->bus, &raw, path.c_str(), interface.c_str(), member.c_str());
    const MessagePtr message(raw);
    for (auto it = arguments.begin(); r >= 0 && it != arguments.end(); ++it) {
        r = sd_bus_message_append_basic(raw, 's', it->c_str());
    }
    if (r >= 0) {
        r = sendAndFlush(state_->bus, raw);
    }
    if (r < 0) {
        return std::unexpected(BusError(operation, errnoText(r)));
    }
    return {};
}

std::expected<void, BusError> SessionBusConnection::call(const BusMethodCall& method,
                                                         std::chrono::microseconds timeout) {
    auto reply = State::call(state_.get(), method, timeout);
    if (!reply) {
        return std::unexpected(std::move(reply.error()));
    }
    return {};
}

std::expected<bool, BusError> SessionBusConnection::callForBool(const BusMethodCall& method,
                                                                std::chrono::microseconds timeout) {
    auto reply = State::call(state_.get(), method, timeout);
    if (!reply) {
        return std::unexpected(std::move(reply.error()));
    }
    int value = 0;
    if (const int r = sd_bus_message_read_basic(reply->get(), 'b', &value); r <= 0) {
        return std::unexpected(
            BusError("call " + methodName(method), r < 0 ? errnoText(r) : "the reply holds no boolean"));
    }
    return value != 0;
}

std::expected<void, BusError> SessionBusConnection::send(const BusMethodCall& method) {
    const std::string operation = "send " + methodName(method);
    if (!state_) {
        return std::unexpected(movedAway(operation));
    }
    auto message = state_->newCall(method);
    if (!message) {
        return std::unexpected(std::move(message.error()));
    }
    int r = sd_bus_message_set_expect_reply(message->get(), 0);
    if (r >= 0) {
        r = sendAndFlush(state_->bus, message->get());
    }
    if (r < 0) {
        return std::unexpected(BusError(operation, errnoText(r)));
    }
    return {};
}

std::expected<bool, BusError> SessionBusConnection::nameHasOwner(const std::string& busName) {
    return callForBool({.destination = "org.freedesktop.DBus",
                        .path = "/org/freedesktop/DBus",
                        .interface = "org.freedesktop.DBus",
                        .member = "NameHasOwner",
                        .arguments = {busName}},
                       kNameQueryTimeout);
}

std::expected<void, BusError> SessionBusConnection::addMatch(const std::string& matchRule,
                                                             SignalHandler handler) {
    if (!state_) {
        return std::unexpected(movedAway("subscribe to " + matchRule));
    }
    auto match = std::make_unique<State::Match>();
    match->handler = std::move(handler);
    sd_bus_slot* slot = nullptr;
    if (const int r = sd_bus_add_match(state_->bus, &slot, matchRule.c_str(), &State::onSignal, match.get());
        r < 0) {
        return std::unexpected(BusError("subscribe to " + matchRule, errnoText(r)));
    }
    match->slot.reset(slot);
    state_->matches.push_back(std::move(match));
    return {};
}

bool SessionBusConnection::processPending() {
    if (!state_) {
        return false;
    }
    int r = 0;
    while ((r = sd_bus_process(state_->bus, nullptr)) > 0) {
    }
    return r >= 0;
}

bool SessionBusConnection::waitForActivity(int wakeFd) {
    if (!state_) {
        return false;
    }
    const int events = sd_bus_get_events(state_->bus);
    pollfd fds[2] = {{sd_bus_get_fd(state_->bus), static_cast<short>(events < 0 ? POLLIN : events), 0},
                     {wakeFd, POLLIN, 0}};
    return ::poll(fds, 2, pollTimeoutMs(state_->bus)) >= 0 || errno == EINTR;
}

bool sessionBusNameHasOwner(const std::string& busName) {
    auto bus = SessionBusConnection::open();
    if (!bus) {
        return false;
    }
    const auto owned = bus->nameHasOwner(busName);
    return owned && *owned;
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
    auto bus = SessionBusConnection::open();
    return bus && bus->send({.destination = busName,
                             .path = path,
                             .interface = "org.freedesktop.Application",
                             .member = "Activate",
                             .arguments = {BusEmptyVariantDictionary{}}})
                      .has_value();
}

} // namespace zelk::platform
