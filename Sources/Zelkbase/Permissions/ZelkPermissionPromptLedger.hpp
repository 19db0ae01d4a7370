#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"

namespace zelk {

// Remembers which one-time permission prompts were shown: one user-defaults dictionary from a
// caller's key (such as a permission kind's id) to the prompt's time in seconds since 1970.
// Safe to use from any thread; two ledgers over one key are not serialized against each other.
class ZelkPermissionPromptLedger final {
  public:
    explicit ZelkPermissionPromptLedger(
        std::string storageKey, platform::UserDefaults& defaults = platform::UserDefaults::standard());

    bool hasPrompted(std::string_view key);
    void markPrompted(std::string_view key, Date at);
    // Of several concurrent claims for one key exactly one gets true.
    bool claimOneTimePrompt(std::string_view key, Date at);
    void reset(std::string_view key);
    void resetAll();

  private:
    using Record = std::map<std::string, double, std::less<>>;

    Record readLocked() const;
    void writeLocked(const Record& record);

    platform::UserDefaults& defaults_;
    std::string storageKey_;
    std::mutex lock_;
};

} // namespace zelk
