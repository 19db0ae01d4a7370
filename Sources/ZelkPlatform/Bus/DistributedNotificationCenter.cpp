#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"

#include <mutex>

namespace zelk::platform {
namespace {

std::mutex& sharedLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<DistributedNotificationCenter>& sharedSlot() {
    static std::shared_ptr<DistributedNotificationCenter> center;
    return center;
}

} // namespace

std::shared_ptr<DistributedNotificationCenter> DistributedNotificationCenter::shared() {
    std::lock_guard guard(sharedLock());
    auto& slot = sharedSlot();
    if (!slot) {
        slot = makeSessionBusNotificationCenter();
    }
    return slot;
}

void DistributedNotificationCenter::setShared(std::shared_ptr<DistributedNotificationCenter> center) {
    std::lock_guard guard(sharedLock());
    sharedSlot() = std::move(center);
}

} // namespace zelk::platform
