#include <gtest/gtest.h>

#include "ZelkPlatform/Keychain/Keychain.hpp"

namespace zelk::platform {
namespace {

// What a read finds; a failed read fails the test.
std::optional<std::string> stored(const Keychain& keychain, std::string_view service, std::string_view account) {
    auto found = keychain.readPassword(service, account);
    if (!found) {
        ADD_FAILURE() << found.error().description();
        return std::nullopt;
    }
    return *found;
}

TEST(KeychainFake, ItemsAreKeptPerServiceAndAccount) {
    KeychainFake fake;
    Keychain& keychain = fake;
    ASSERT_TRUE(keychain.savePassword("api.example.com", "alice", "one").has_value());
    ASSERT_TRUE(keychain.savePassword("api.example.com", "bob", "two").has_value());
    ASSERT_TRUE(keychain.savePassword("other.example.com", "alice", "three").has_value());
    ASSERT_TRUE(keychain.savePassword("api.example.com", "alice", "replaced").has_value());

    EXPECT_EQ(stored(keychain, "api.example.com", "alice"), std::optional<std::string>("replaced"));
    EXPECT_EQ(stored(keychain, "api.example.com", "bob"), std::optional<std::string>("two"));
    EXPECT_EQ(stored(keychain, "api.example.com", "carol"), std::nullopt);
    EXPECT_EQ(fake.itemCount(), 3u);

    EXPECT_EQ(keychain.deletePassword("api.example.com", "alice"), true);
    EXPECT_EQ(keychain.deletePassword("api.example.com", "alice"), false);
    EXPECT_EQ(stored(keychain, "other.example.com", "alice"), std::optional<std::string>("three"));
}

TEST(KeychainFake, FailuresAreTypedAndNameTheItemButNeverThePassword) {
    KeychainFake fake;
    Keychain& keychain = fake;
    ASSERT_TRUE(keychain.savePassword("svc", "acct", "hunter2").has_value());
    fake.failWith(KeychainErrorKind::unavailable);
    const auto saved = keychain.savePassword("svc", "acct", "s3cret");
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind(), KeychainErrorKind::unavailable);
    EXPECT_EQ(saved.error().description(), "keychain item svc/acct: the fake keychain was told to fail");
    EXPECT_FALSE(keychain.readPassword("svc", "acct").has_value());
    EXPECT_FALSE(keychain.deletePassword("svc", "acct").has_value());

    fake.failWith(std::nullopt);
    EXPECT_EQ(stored(keychain, "svc", "acct"), std::optional<std::string>("hunter2")); // nothing lost

    // Empty names are names like any other; only a NUL byte, which would name another item, is refused.
    using namespace std::string_view_literals;
    for (const auto& [service, account] : {std::pair{""sv, "acct"sv}, std::pair{"svc"sv, ""sv}}) {
        ASSERT_TRUE(keychain.savePassword(service, account, "empty-named").has_value());
        EXPECT_EQ(stored(keychain, service, account), std::optional<std::string>("empty-named"));
    }
    EXPECT_EQ(fake.itemCount(), 3u);
    for (const auto& [service, account] : {std::pair{"s\0x"sv, "acct"sv}, std::pair{"svc"sv, "a\0"sv}}) {
        const auto invalid = keychain.savePassword(service, account, "x");
        ASSERT_FALSE(invalid.has_value());
        EXPECT_EQ(invalid.error().kind(), KeychainErrorKind::invalidItem);
        EXPECT_EQ(keychain.readPassword(service, account).error().kind(), KeychainErrorKind::invalidItem);
        EXPECT_EQ(keychain.deletePassword(service, account).error().kind(), KeychainErrorKind::invalidItem);
    }
    EXPECT_EQ(fake.itemCount(), 3u);
}

} // namespace
} // namespace zelk::platform
