#include <gtest/gtest.h>

#include "Support/CommandOutput.hpp"
#include "Support/SecretServiceLock.hpp"
#include "Zelkbase/Cloud/AI/ZelkKeychainStore.hpp"

namespace zelk {
namespace {

TEST(ZelkKeychainStoreKeyring, KeysLiveInTheDesktopKeyring) {
    ZelkKeychainStore::save("sk-first", "com.halvero.zelkvito.openai", "default");
    ZelkKeychainStore::save("sk-second", "com.halvero.zelkvito.openai", "default");
    EXPECT_EQ(ZelkKeychainStore::load("com.halvero.zelkvito.openai", "default"), "sk-second");
    EXPECT_EQ(
        testing::commandOutput("secret-tool lookup service com.halvero.zelkvito.openai account default"),
        "sk-second");
    EXPECT_TRUE(ZelkKeychainStore::exists("com.halvero.zelkvito.openai", "default"));
    ZelkKeychainStore::deleteItem("com.halvero.zelkvito.openai", "default");
    EXPECT_FALSE(ZelkKeychainStore::exists("com.halvero.zelkvito.openai", "default"));
    EXPECT_EQ(ZelkKeychainStore::load("com.halvero.zelkvito.openai", "default"), std::nullopt);
}

// Last in the program: the keyring stays locked afterwards.
TEST(ZelkKeychainStoreKeyring, ExistsAnswersForALockedKeyringWithoutAPrompt) {
    ZelkKeychainStore::save("sk-locked", "com.halvero.zelkvito.openai", "locked");
    ASSERT_TRUE(testing::lockDefaultKeyringCollection());
    EXPECT_TRUE(ZelkKeychainStore::exists("com.halvero.zelkvito.openai", "locked"));
    EXPECT_FALSE(ZelkKeychainStore::exists("com.halvero.zelkvito.openai", "missing"));
    EXPECT_THROW(ZelkKeychainStore::save("sk-new", "com.halvero.zelkvito.openai", "locked"),
                 platform::KeychainError);
    EXPECT_TRUE(ZelkKeychainStore::exists("com.halvero.zelkvito.openai", "locked"));
}

} // namespace
} // namespace zelk
