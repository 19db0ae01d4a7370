#include "ZelkPlatform/Base/MainExecutor.hpp"

#include <mutex>
#include <vector>

namespace zelk::platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<MainExecutor> current = std::make_shared<InlineExecutor>();
    // Executors replaced later stay alive: callers hold plain references from mainExecutor().
    std::vector<std::shared_ptr<MainExecutor>> retired;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

MainExecutor& mainExecutor() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return *r.current;
}

void setMainExecutor(std::shared_ptr<MainExecutor> executor) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.retired.push_back(std::move(r.current));
    r.current = executor ? std::move(executor) : std::make_shared<InlineExecutor>();
}

} // namespace zelk::platform
