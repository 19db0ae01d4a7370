#include "ZelkPlatform/Base/NotificationCenter.hpp"

#include <algorithm>

namespace zelk::platform {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer) {
    std::lock_guard lock(mutex_);
    const Token token = next_++;
    entries_.push_back(Entry{token, std::move(name), std::make_shared<Observer>(std::move(observer))});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::unique_lock lock(mutex_);
    std::erase_if(entries_, [token](const Entry& entry) { return entry.token == token; });
    const auto self = std::this_thread::get_id();
    callEnded_.wait(lock, [&] {
        return std::none_of(running_.begin(), running_.end(),
                            [&](const auto& call) { return call.first == token && call.second != self; });
    });
}

bool NotificationCenter::isRegisteredLocked(Token token) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [token](const Entry& entry) { return entry.token == token; });
}

void NotificationCenter::endCall(Token token) {
    {
        std::lock_guard lock(mutex_);
        const auto self = std::this_thread::get_id();
        const auto call = std::find(running_.begin(), running_.end(), std::pair{token, self});
        if (call != running_.end()) {
            running_.erase(call);
        }
    }
    callEnded_.notify_all();
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::pair<Token, std::shared_ptr<Observer>>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if (entry.name == notification.name) {
                matching.emplace_back(entry.token, entry.observer);
            }
        }
    }
    for (const auto& [token, observer] : matching) {
        // An earlier observer of this post may have removed a later one; it must not be called
        // after its removal returned. Checking and marking the call under one lock closes the
        // gap to a removal on another thread.
        {
            std::lock_guard lock(mutex_);
            if (!isRegisteredLocked(token)) {
                continue;
            }
            running_.emplace_back(token, std::this_thread::get_id());
        }
        struct CallEnd {
            NotificationCenter& center;
            Token token;
            ~CallEnd() { center.endCall(token); }
        } callEnd{*this, token};
        (*observer)(notification);
    }
}

void NotificationCenter::post(std::string name, std::string object) {
    post(Notification{std::move(name), std::move(object), nullptr});
}

ObserverRegistration::ObserverRegistration(ObserverRegistration&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), token_(std::exchange(other.token_, 0)) {}

ObserverRegistration& ObserverRegistration::operator=(ObserverRegistration&& other) noexcept {
    if (this != &other) {
        if (center_ != nullptr) {
            center_->removeObserver(token_);
        }
        center_ = std::exchange(other.center_, nullptr);
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

ObserverRegistration::~ObserverRegistration() {
    if (center_ != nullptr) {
        center_->removeObserver(token_);
    }
}

} // namespace zelk::platform
