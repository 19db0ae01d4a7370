#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"

#include <mutex>

namespace zelk::platform {

struct LoopbackNotificationCenter::State {
    struct Entry {
        Token token;
        std::string name;
        std::shared_ptr<Observer> observer;
    };
    mutable std::mutex lock;
    std::vector<Entry> entries;
    std::vector<DistributedNotification> posted;
    Token next = 1;
};

LoopbackNotificationCenter::LoopbackNotificationCenter() : state_(std::make_unique<State>()) {}

LoopbackNotificationCenter::~LoopbackNotificationCenter() = default;

void LoopbackNotificationCenter::post(const std::string& name, const std::string& object) {
    const DistributedNotification notification{name, object};
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard guard(state_->lock);
        state_->posted.push_back(notification);
        for (const auto& entry : state_->entries) {
            if (entry.name == name) {
                targets.push_back(entry.observer);
            }
        }
    }
    for (const auto& observer : targets) {
        (*observer)(notification);
    }
}

DistributedNotificationCenter::Token LoopbackNotificationCenter::addObserver(const std::string& name,
                                                                             Observer observer) {
    std::lock_guard guard(state_->lock);
    const Token token = state_->next++;
    state_->entries.push_back({token, name, std::make_shared<Observer>(std::move(observer))});
    return token;
}

void LoopbackNotificationCenter::removeObserver(Token token) {
    std::lock_guard guard(state_->lock);
    std::erase_if(state_->entries, [token](const State::Entry& entry) { return entry.token == token; });
}

std::vector<DistributedNotification> LoopbackNotificationCenter::posted() const {
    std::lock_guard guard(state_->lock);
    return state_->posted;
}

} // namespace zelk::platform
