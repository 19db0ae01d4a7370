#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk::platform {

struct Notification {
    std::string name;
    std::string object;     // the sender's text, often empty
    json::Value userInfo;   // null when absent
};

// The in-process notification center: a thread-safe observer registry. post() calls every
// observer of the name synchronously on the caller's thread, outside the registry's lock, so an
// observer may add or remove observers. Once removeObserver returns, the observer is neither
// running nor called again, so its owner may go: a call still running on another thread is
// waited for (one running on the remover's own thread, i.e. the observer removing itself, is not).
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& shared();

    Token addObserver(std::string name, Observer observer);
    void removeObserver(Token token);
    void post(const Notification& notification);
    void post(std::string name, std::string object = {});

private:
    struct Entry {
        Token token;
        std::string name;
        std::shared_ptr<Observer> observer;
    };
    bool isRegisteredLocked(Token token) const;
    void endCall(Token token);

    std::mutex mutex_;
    std::condition_variable callEnded_;
    std::vector<Entry> entries_;
    // The observer calls in progress, with the thread each runs on.
    std::vector<std::pair<Token, std::thread::id>> running_;
    Token next_ = 1;
};

// Removes its observer when destroyed.
class ObserverRegistration {
public:
    ObserverRegistration() = default;
    ObserverRegistration(NotificationCenter& center, NotificationCenter::Token token)
        : center_(&center), token_(token) {}
    ObserverRegistration(ObserverRegistration&& other) noexcept;
    ObserverRegistration& operator=(ObserverRegistration&& other) noexcept;
    ObserverRegistration(const ObserverRegistration&) = delete;
    ObserverRegistration& operator=(const ObserverRegistration&) = delete;
    ~ObserverRegistration();

private:
    NotificationCenter* center_ = nullptr;
    NotificationCenter::Token token_ = 0;
};

} // namespace zelk::platform
