#include "ZelkPlatform/Keychain/Keychain.hpp"

#include <fmt/format.h>

namespace zelk::platform {
namespace {

std::optional<KeychainError> invalidItem(std::string_view service, std::string_view account) {
    // Any text names an item, the empty one included. The store keeps names as C strings, so a
    // name holding a NUL byte would silently name another item: that alone is refused.
    if (service.find('\0') != std::string_view::npos || account.find('\0') != std::string_view::npos) {
        return KeychainError(KeychainErrorKind::invalidItem, std::string(service), std::string(account),
                             "a service or account name holds a NUL byte");
    }
    return std::nullopt;
}

} // namespace

KeychainError::KeychainError(KeychainErrorKind kind, std::string service, std::string account, std::string cause)
    : kind_(kind), description_(fmt::format("keychain item {}/{}: {}", service, account, cause)) {}

const char* KeychainError::what() const noexcept { return description_.c_str(); }

std::expected<std::optional<std::string>, KeychainError> Keychain::readPassword(std::string_view service,
                                                                                std::string_view account) const {
    if (auto invalid = invalidItem(service, account)) {
        return std::unexpected(std::move(*invalid));
    }
    return read(std::string(service), std::string(account));
}

std::expected<void, KeychainError> Keychain::savePassword(std::string_view service, std::string_view account,
                                                          std::string_view password) {
    if (auto invalid = invalidItem(service, account)) {
        return std::unexpected(std::move(*invalid));
    }
    return save(std::string(service), std::string(account), password);
}

std::expected<bool, KeychainError> Keychain::deletePassword(std::string_view service, std::string_view account) {
    if (auto invalid = invalidItem(service, account)) {
        return std::unexpected(std::move(*invalid));
    }
    return remove(std::string(service), std::string(account));
}

std::expected<bool, KeychainError> Keychain::containsPassword(std::string_view service,
                                                              std::string_view account) const {
    if (auto invalid = invalidItem(service, account)) {
        return std::unexpected(std::move(*invalid));
    }
    return contains(std::string(service), std::string(account));
}

} // namespace zelk::platform
