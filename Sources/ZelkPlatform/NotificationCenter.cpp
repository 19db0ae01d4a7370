#include "ZelkPlatform/NotificationCenter.hpp"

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
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [token](const Entry& entry) { return entry.token == token; });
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
        // after its removal returned.
        {
            std::lock_guard lock(mutex_);
            const bool stillRegistered =
                std::any_of(entries_.begin(), entries_.end(),
                            [token](const Entry& entry) { return entry.token == token; });
            if (!stillRegistered) {
                continue;
            }
        }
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
