#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Keychain/Keychain.hpp"

namespace zelk::platform {
namespace {

TEST(KeychainSecretService, EveryCallFailsClearlyWhereNoSecretServiceRuns) {
    const zelk::testing::TempHome home;
    const zelk::testing::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS",
                                       "unix:path=" + (home.path() / "no-bus").string());
    const zelk::testing::ScopedEnv display("DISPLAY", std::nullopt);
    const auto keychain = makeSecretServiceKeychain();
    const auto expectUnavailable = [](const KeychainError& error) {
        EXPECT_EQ(error.kind(), KeychainErrorKind::unavailable);
        EXPECT_THAT(
            error.description(),
            ::testing::StartsWith("keychain item api.example.com/alice: no Secret Service is running"));
    };
    expectUnavailable(keychain->savePassword("api.example.com", "alice", "pw").error());
    expectUnavailable(keychain->readPassword("api.example.com", "alice").error());
    expectUnavailable(keychain->containsPassword("api.example.com", "alice").error());
    expectUnavailable(keychain->deletePassword("api.example.com", "alice").error());
    // An empty name is no reason to refuse: the missing store is.
    EXPECT_EQ(keychain->savePassword("", "alice", "pw").error().kind(), KeychainErrorKind::unavailable);
}

} // namespace
} // namespace zelk::platform
