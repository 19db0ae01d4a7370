#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Notifications that reach every process of the user's session: D-Bus session-bus signals on the
// path "/com/halvero/Notifications", interface "com.halvero.Notifications", member "Posted", with
// the arguments (name, object text). An empty object text stands for "no object".
namespace zelk::platform {

struct DistributedNotification {
    std::string name;
    std::string object;

    friend bool operator==(const DistributedNotification&, const DistributedNotification&) = default;
};

class DistributedNotificationCenter {
  public:
    using Observer = std::function<void(const DistributedNotification&)>;
    using Token = std::uint64_t;

    virtual ~DistributedNotificationCenter() = default;

    // Fire and forget: a session without a bus, or a failed send, is silently nothing.
    virtual void post(const std::string& name, const std::string& object = {}) = 0;

    // The observer runs on the center's own listening thread, never on the poster's; it must hand
    // interface work over to the main executor itself. The subscription is in place when this
    // returns, so a notification posted afterwards by any process is seen.
    virtual Token addObserver(const std::string& name, Observer observer) = 0;
    virtual void removeObserver(Token token) = 0;

    // The process-wide center: the session bus, unless a test installed another one.
    static std::shared_ptr<DistributedNotificationCenter> shared();
    static void setShared(std::shared_ptr<DistributedNotificationCenter> center);
};

std::shared_ptr<DistributedNotificationCenter> makeSessionBusNotificationCenter();

// A fake that delivers every post synchronously to the observers of this process only, and keeps
// a record of what was posted.
class LoopbackNotificationCenter final : public DistributedNotificationCenter {
  public:
    LoopbackNotificationCenter();
    ~LoopbackNotificationCenter() override;

    void post(const std::string& name, const std::string& object = {}) override;
    Token addObserver(const std::string& name, Observer observer) override;
    void removeObserver(Token token) override;

    std::vector<DistributedNotification> posted() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zelk::platform
