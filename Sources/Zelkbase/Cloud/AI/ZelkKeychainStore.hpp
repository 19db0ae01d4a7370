#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Keychain/Keychain.hpp"

namespace zelk {

// Small text secrets (service keys) kept in the desktop keyring, one item per service and
// account name, both used exactly as given. Stateless apart from which keychain it talks to:
// the Secret Service unless a test put another in place. Every call is synchronous and may be
// made from any thread.
struct ZelkKeychainStore {
    // Replaces the item's secret in one step; a failure leaves the old secret in place and
    // throws platform::KeychainError.
    static void save(std::string_view secret, std::string_view service, std::string_view account);
    // Nothing when there is no item, the keyring cannot be read, or the secret is not UTF-8.
    // May ask the desktop to unlock the keyring.
    static std::optional<std::string> load(std::string_view service, std::string_view account);
    // Never unlocks and never prompts: an item in a locked keyring counts as present.
    static bool exists(std::string_view service, std::string_view account);
    // Removes the item; never fails (`delete` is a keyword).
    static void deleteItem(std::string_view service, std::string_view account);

    // The keychain behind the four calls; nullptr restores the Secret Service.
    static void setKeychain(std::shared_ptr<platform::Keychain> keychain);
};

} // namespace zelk
