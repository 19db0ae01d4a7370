#include <gtest/gtest.h>

#include "ZelkPlatform/Keychain/Keychain.hpp"
#include "Zelkbase/Cloud/AI/ZelkKeychainStore.hpp"

namespace zelk {
namespace {

using platform::KeychainErrorKind;

struct KeychainStoreTest : ::testing::Test {
    std::shared_ptr<platform::KeychainFake> fake = std::make_shared<platform::KeychainFake>();
    void SetUp() override { ZelkKeychainStore::setKeychain(fake); }
    void TearDown() override { ZelkKeychainStore::setKeychain(nullptr); }
};

TEST_F(KeychainStoreTest, SecretsRoundTripPerExactNames) {
    ZelkKeychainStore::save("one", "svc", "acct");
    ZelkKeychainStore::save("two", "svc", "acct");
    ZelkKeychainStore::save("", "Svc", "acct");
    EXPECT_EQ(fake->itemCount(), 2u);
    EXPECT_EQ(ZelkKeychainStore::load("svc", "acct"), "two");
    EXPECT_EQ(ZelkKeychainStore::load("Svc", "acct"), "");
    EXPECT_TRUE(ZelkKeychainStore::exists("Svc", "acct"));
    EXPECT_EQ(ZelkKeychainStore::load("svc ", "acct"), std::nullopt);
    EXPECT_FALSE(ZelkKeychainStore::exists("svc", "other"));
    ZelkKeychainStore::deleteItem("svc", "acct");
    ZelkKeychainStore::deleteItem("svc", "acct");
    EXPECT_EQ(ZelkKeychainStore::load("svc", "acct"), std::nullopt);
    // Bytes that are not UTF-8 text read as no secret.
    ASSERT_TRUE(fake->savePassword("svc", "raw", "\xff\xfe").has_value());
    EXPECT_EQ(ZelkKeychainStore::load("svc", "raw"), std::nullopt);
}

TEST_F(KeychainStoreTest, FailuresAreReportedOnlyBySave) {
    ZelkKeychainStore::save("kept", "svc", "acct");
    fake->failWith(KeychainErrorKind::unavailable);
    try {
        ZelkKeychainStore::save("lost?", "svc", "acct");
        ADD_FAILURE() << "the failed save was not reported";
    } catch (const platform::KeychainError& error) {
        EXPECT_EQ(error.kind(), KeychainErrorKind::unavailable);
        EXPECT_EQ(error.description(), "keychain item svc/acct: the fake keychain was told to fail");
    }
    EXPECT_EQ(ZelkKeychainStore::load("svc", "acct"), std::nullopt);
    EXPECT_FALSE(ZelkKeychainStore::exists("svc", "acct"));
    EXPECT_NO_THROW(ZelkKeychainStore::deleteItem("svc", "acct"));
    fake->failWith(std::nullopt);
    EXPECT_EQ(ZelkKeychainStore::load("svc", "acct"), "kept");
    // Any text names an item, the empty one included.
    EXPECT_NO_THROW(ZelkKeychainStore::save("x", "", "acct"));
    EXPECT_EQ(ZelkKeychainStore::load("", "acct"), "x");
    EXPECT_TRUE(ZelkKeychainStore::exists("", "acct"));
}

} // namespace
} // namespace zelk
