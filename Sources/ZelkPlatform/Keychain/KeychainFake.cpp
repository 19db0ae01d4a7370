#include "ZelkPlatform/Keychain/Keychain.hpp"

namespace zelk::platform {

void KeychainFake::failWith(std::optional<KeychainErrorKind> kind) {
    std::lock_guard lock(mutex_);
    failing_ = kind;
}

std::size_t KeychainFake::itemCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

std::optional<KeychainError> KeychainFake::failure(const std::string& service, const std::string& account) const {
    if (!failing_) {
        return std::nullopt;
    }
    return KeychainError(*failing_, service, account, "the fake keychain was told to fail");
}

std::expected<std::optional<std::string>, KeychainError> KeychainFake::read(const std::string& service,
                                                                            const std::string& account) const {
    std::lock_guard lock(mutex_);
    if (auto error = failure(service, account)) {
        return std::unexpected(std::move(*error));
    }
    const auto it = items_.find({service, account});
    if (it == items_.end()) {
        return std::optional<std::string>();
    }
    return it->second;
}

std::expected<void, KeychainError> KeychainFake::save(const std::string& service, const std::string& account,
                                                      std::string_view password) {
    std::lock_guard lock(mutex_);
    if (auto error = failure(service, account)) {
        return std::unexpected(std::move(*error));
    }
    items_[{service, account}] = std::string(password);
    return {};
}

std::expected<bool, KeychainError> KeychainFake::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    if (auto error = failure(service, account)) {
        return std::unexpected(std::move(*error));
    }
    return items_.erase({service, account}) > 0;
}

std::expected<bool, KeychainError> KeychainFake::contains(const std::string& service,
                                                          const std::string& account) const {
    std::lock_guard lock(mutex_);
    if (auto error = failure(service, account)) {
        return std::unexpected(std::move(*error));
    }
    return items_.contains({service, account});
}

} // namespace zelk::platform
