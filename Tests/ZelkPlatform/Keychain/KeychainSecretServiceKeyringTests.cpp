#include <gtest/gtest.h>

#include "Support/CommandOutput.hpp"
#include "Support/SecretServiceLock.hpp"
#include "ZelkPlatform/Keychain/Keychain.hpp"

namespace zelk::platform {
namespace {

// What a read finds; a failed read fails the test.
std::optional<std::string> stored(const Keychain& keychain, std::string_view service,
                                  std::string_view account) {
    auto found = keychain.readPassword(service, account);
    if (!found) {
        ADD_FAILURE() << found.error().description();
        return std::nullopt;
    }
    return *found;
}

// The keyring as another program sees it.
std::optional<std::string> secretTool(const std::string& arguments) {
    return zelk::testing::commandOutput("secret-tool " + arguments + " 2>/dev/null");
}

TEST(KeychainSecretServiceKeyring, SavedPasswordsAreTheDesktopKeyrings) {
    const auto keychain = makeSecretServiceKeychain();
    ASSERT_TRUE(keychain->savePassword("api.example.com", "alice", "first").has_value());
    ASSERT_TRUE(keychain->savePassword("api.example.com", "alice", "sk-ünïcode second").has_value());
    EXPECT_EQ(stored(*keychain, "api.example.com", "alice"), "sk-ünïcode second");
    EXPECT_EQ(secretTool("lookup service api.example.com account alice"), "sk-ünïcode second");
    // Saving replaced the item instead of adding a second one.
    const auto listing = secretTool("search --all service api.example.com account alice");
    ASSERT_TRUE(listing.has_value());
    std::size_t items = 0;
    for (std::size_t at = listing->find("[/"); at != std::string::npos; at = listing->find("[/", at + 1)) {
        ++items;
    }
    EXPECT_EQ(items, 1u) << *listing;
    EXPECT_EQ(keychain->containsPassword("api.example.com", "alice"), true);

    EXPECT_EQ(keychain->deletePassword("api.example.com", "alice"), true);
    EXPECT_EQ(stored(*keychain, "api.example.com", "alice"), std::nullopt);
    EXPECT_EQ(keychain->containsPassword("api.example.com", "alice"), false);
    EXPECT_EQ(keychain->deletePassword("api.example.com", "alice"), false);
    EXPECT_EQ(secretTool("lookup service api.example.com account alice"), std::nullopt);
}

TEST(KeychainSecretServiceKeyring, NamesAreExactAndEmptyPasswordsAreKept) {
    const auto keychain = makeSecretServiceKeychain();
    ASSERT_TRUE(keychain->savePassword("Svc", "bob", "upper").has_value());
    ASSERT_TRUE(keychain->savePassword("svc", "bob", "lower").has_value());
    ASSERT_TRUE(keychain->savePassword(" svc", "bob", "").has_value());
    EXPECT_EQ(stored(*keychain, "Svc", "bob"), "upper");
    EXPECT_EQ(stored(*keychain, "svc", "bob"), "lower");
    EXPECT_EQ(stored(*keychain, " svc", "bob"), "");
    EXPECT_EQ(keychain->containsPassword(" svc", "bob"), true);
    EXPECT_EQ(keychain->containsPassword("svc ", "bob"), false);
    // Empty names are stored and found like any other.
    ASSERT_TRUE(keychain->savePassword("", "", "both-empty").has_value());
    ASSERT_TRUE(keychain->savePassword("svc", "", "no-account").has_value());
    EXPECT_EQ(stored(*keychain, "", ""), "both-empty");
    EXPECT_EQ(stored(*keychain, "svc", ""), "no-account");
    EXPECT_EQ(keychain->deletePassword("", ""), true);
    // Another program's item with the same attribute names is not one of ours.
    ASSERT_TRUE(zelk::testing::commandOutput(
        "printf other | secret-tool store --label=x service foreign account bob"));
    EXPECT_EQ(stored(*keychain, "foreign", "bob"), std::nullopt);
}

// Last in the program: the keyring stays locked afterwards.
TEST(KeychainSecretServiceKeyring, ALockedKeyringAnswersExistsWithoutUnlocking) {
    const auto keychain = makeSecretServiceKeychain();
    ASSERT_TRUE(keychain->savePassword("locked.example.com", "carol", "old").has_value());
    ASSERT_TRUE(zelk::testing::lockDefaultKeyringCollection());
    EXPECT_EQ(keychain->containsPassword("locked.example.com", "carol"), true);
    EXPECT_EQ(keychain->containsPassword("locked.example.com", "dave"), false);
    // No prompt can be shown here, so the save fails, is reported, and the old item stays.
    const auto saved = keychain->savePassword("locked.example.com", "carol", "new");
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().kind(), KeychainErrorKind::invalidItem);
    EXPECT_EQ(keychain->containsPassword("locked.example.com", "carol"), true);
}

} // namespace
} // namespace zelk::platform
