#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

class ZelkBundle;

// How the running app reached the user; decides whether links to the portal's web pages show.
struct ZelkDistributionChannel {
    enum Value { directWeb, appStore, googlePlay };

    constexpr ZelkDistributionChannel(Value v) : value(v) {}
    Value value;

    static constexpr std::string_view infoKey = "ZelkDistributionChannel";
    static constexpr std::string_view environmentKey = "ZELK_DISTRIBUTION_CHANNEL";
    static constexpr std::string_view sandboxEnvironmentKey = "APP_SANDBOX_CONTAINER_ID";
    // What a store build would set at compile time.
    static constexpr bool compiledForAppStore = false;

    std::string_view rawValue() const;
    static std::optional<ZelkDistributionChannel> fromRawValue(std::string_view raw);
    static std::array<ZelkDistributionChannel, 3> allCases();
    // Free-form text with its synonyms ("mas", "dmg", "android", ...); nothing for other words.
    static std::optional<ZelkDistributionChannel> parse(std::string_view text);

    // Worked out afresh on every read; the runtime override wins while it is set.
    static ZelkDistributionChannel current();
    static void setRuntimeOverride(std::optional<ZelkDistributionChannel> channel);
    static ZelkDistributionChannel detect(bool compileTimeAppStore, const std::optional<json::Value>& infoDictionary,
                                          const std::map<std::string, std::string>& environment,
                                          std::optional<bool> hasMASReceipt, std::optional<bool> isAppSandboxed);

    bool allowsExternalWebTopUpLinks() const { return value != appStore; }
    bool allowsExternalPortalManagementLinks() const { return allowsExternalWebTopUpLinks(); }

    json::Value encode() const { return json::Value(std::string(rawValue())); }
    static ZelkDistributionChannel decode(const json::Value& value);

    friend bool operator==(ZelkDistributionChannel a, ZelkDistributionChannel b) { return a.value == b.value; }

  private:
    static bool bundleHasMASReceipt(const ZelkBundle& bundle);
};

} // namespace zelk
