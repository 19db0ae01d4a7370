#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/Credits/ZelkDistributionChannel.hpp"

namespace zelk {
namespace {
using C = ZelkDistributionChannel;

TEST(ZelkDistributionChannel, ParsesSynonymsOnly) {
    const std::pair<const char*, std::optional<C>> cases[] = {
        {" App_Store\n", C::appStore}, {"MAS", C::appStore},         {"Apple", C::appStore},
        {"appstore", C::appStore},     {"ios_app_store", C::appStore}, {"DMG", C::directWeb},
        {"Standalone", C::directWeb},  {"web", C::directWeb},        {"Android", C::googlePlay},
        {"play_store", C::googlePlay}, {"app store", std::nullopt},  {"steam", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, channel] : cases) {
        EXPECT_EQ(C::parse(text), channel) << text;
    }
    EXPECT_THROW(C::decode(json::Value("mas")), json::DecodeError);
    EXPECT_EQ(C::decode(json::Value("app_store")), C::appStore);
    EXPECT_EQ(C::decode(C(C::googlePlay).encode()), C::googlePlay);
    EXPECT_FALSE(C(C::appStore).allowsExternalWebTopUpLinks());
    EXPECT_FALSE(C(C::appStore).allowsExternalPortalManagementLinks());
    EXPECT_TRUE(C(C::googlePlay).allowsExternalPortalManagementLinks());
    EXPECT_TRUE(C(C::directWeb).allowsExternalWebTopUpLinks());
}

TEST(ZelkDistributionChannel, DetectionOrder) {
    const auto info = [](json::Value value) {
        json::Value object = json::Value::object();
        object["ZelkDistributionChannel"] = std::move(value);
        return std::optional<json::Value>(object);
    };
    const std::map<std::string, std::string> storeEnv{{"ZELK_DISTRIBUTION_CHANNEL", "app_store"}};
    EXPECT_EQ(C::detect(false, info("dmg"), storeEnv, false, false), C::directWeb);
    EXPECT_EQ(C::detect(false, info(5), storeEnv, false, false), C::appStore);
    EXPECT_EQ(C::detect(false, info("nonsense"), storeEnv, false, false), C::appStore);
    EXPECT_EQ(C::detect(true, info("web"), {}, false, false), C::directWeb);
    EXPECT_EQ(C::detect(true, json::Value::object(), {{"ZELK_DISTRIBUTION_CHANNEL", "web"}}, false, false), C::appStore);
    const std::map<std::string, std::string> sandboxed{{"APP_SANDBOX_CONTAINER_ID", ""}};
    EXPECT_EQ(C::detect(false, std::nullopt, sandboxed, false, std::nullopt), C::directWeb);
    EXPECT_EQ(C::detect(false, std::nullopt, {}, true, std::nullopt), C::directWeb);
    EXPECT_EQ(C::detect(false, std::nullopt, sandboxed, true, std::nullopt), C::appStore);
}

TEST(ZelkDistributionChannel, CurrentFollowsOverrideThenEnvironment) {
    testing::ScopedEnv sandbox("APP_SANDBOX_CONTAINER_ID", std::nullopt);
    {
        testing::ScopedEnv env("ZELK_DISTRIBUTION_CHANNEL", "mas");
        EXPECT_EQ(C::current(), C::appStore);
        C::setRuntimeOverride(C::googlePlay);
        EXPECT_EQ(C::current(), C::googlePlay);
        C::setRuntimeOverride(std::nullopt);
        EXPECT_EQ(C::current(), C::appStore);
    }
    testing::ScopedEnv none("ZELK_DISTRIBUTION_CHANNEL", std::nullopt);
    EXPECT_EQ(C::current(), C::directWeb);
}

} // namespace
} // namespace zelk
