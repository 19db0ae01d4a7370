#include "Zelkbase/Cloud/AI/ZelkKeychainStore.hpp"

#include <mutex>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {
namespace {

std::mutex& keychainMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<platform::Keychain>& installedKeychain() {
    static std::shared_ptr<platform::Keychain> keychain;
    return keychain;
}

// The keychain is held for the call, not locked across it: keyring calls block on D-Bus.
std::shared_ptr<platform::Keychain> keychain() {
    std::lock_guard lock(keychainMutex());
    auto& installed = installedKeychain();
    if (!installed) {
        installed = platform::makeSecretServiceKeychain();
    }
    return installed;
}

} // namespace

void ZelkKeychainStore::save(std::string_view secret, std::string_view service, std::string_view account) {
    if (auto saved = keychain()->savePassword(service, account, secret); !saved) {
        throw saved.error();
    }
}

std::optional<std::string> ZelkKeychainStore::load(std::string_view service, std::string_view account) {
    auto found = keychain()->readPassword(service, account);
    if (!found || !*found || !unicode::isValidUtf8(**found)) {
        return std::nullopt;
    }
    return std::move(**found);
}

bool ZelkKeychainStore::exists(std::string_view service, std::string_view account) {
    const auto found = keychain()->containsPassword(service, account);
    return found.value_or(false);
}

void ZelkKeychainStore::deleteItem(std::string_view service, std::string_view account) {
    (void)keychain()->deletePassword(service, account);
}

void ZelkKeychainStore::setKeychain(std::shared_ptr<platform::Keychain> keychain) {
    std::lock_guard lock(keychainMutex());
    installedKeychain() = std::move(keychain);
}

} // namespace zelk
