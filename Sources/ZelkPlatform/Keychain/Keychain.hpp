#pragma once

#include <exception>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zelk::platform {

enum class KeychainErrorKind {
    invalidItem, // a service or account name that holds a NUL byte
    unavailable, // no secret store runs for this session
    denied,      // the store is locked and the user did not unlock it
    failed,      // the store answered with an error
};

// Names the item (service and account, never the password) and the cause:
// "keychain item api.example.com/alice: no secret store is running".
class KeychainError : public std::exception {
  public:
    KeychainError(KeychainErrorKind kind, std::string service, std::string account, std::string cause);

    KeychainErrorKind kind() const noexcept { return kind_; }
    const std::string& description() const noexcept { return description_; }
    const char* what() const noexcept override;

  private:
    KeychainErrorKind kind_;
    std::string description_;
};

// Generic passwords, one per service and account. Every call checks the item's names, then asks
// the implementation; implementations are safe to use from several threads.
class Keychain {
  public:
    virtual ~Keychain() = default;

    // Nothing when no such item exists.
    std::expected<std::optional<std::string>, KeychainError> readPassword(std::string_view service,
                                                                          std::string_view account) const;
    // Creates the item or replaces its password.
    std::expected<void, KeychainError> savePassword(std::string_view service, std::string_view account,
                                                    std::string_view password);
    // True when an item was removed, false when there was none.
    std::expected<bool, KeychainError> deletePassword(std::string_view service, std::string_view account);
    // Whether the item is there, without reading its password: never unlocks anything and never
    // asks the user, so an item in a locked store counts as present.
    std::expected<bool, KeychainError> containsPassword(std::string_view service, std::string_view account) const;

  protected:
    virtual std::expected<std::optional<std::string>, KeychainError> read(const std::string& service,
                                                                          const std::string& account) const = 0;
    virtual std::expected<void, KeychainError> save(const std::string& service, const std::string& account,
                                                    std::string_view password) = 0;
    virtual std::expected<bool, KeychainError> remove(const std::string& service, const std::string& account) = 0;
    virtual std::expected<bool, KeychainError> contains(const std::string& service,
                                                        const std::string& account) const = 0;
};

// The desktop's keyring through the Secret Service (libsecret). Items are generic passwords in
// the default collection, found by their service and account attributes. Where no Secret
// Service runs, every call fails with `unavailable`.
std::unique_ptr<Keychain> makeSecretServiceKeychain();

// An in-memory keychain for tests. Setting `failWith` makes every later call fail with that kind,
// as a missing or locked store would.
class KeychainFake final : public Keychain {
  public:
    void failWith(std::optional<KeychainErrorKind> kind);
    std::size_t itemCount() const;

  protected:
    std::expected<std::optional<std::string>, KeychainError> read(const std::string& service,
                                                                  const std::string& account) const override;
    std::expected<void, KeychainError> save(const std::string& service, const std::string& account,
                                            std::string_view password) override;
    std::expected<bool, KeychainError> remove(const std::string& service, const std::string& account) override;
    std::expected<bool, KeychainError> contains(const std::string& service, const std::string& account) const override;

  private:
    std::optional<KeychainError> failure(const std::string& service, const std::string& account) const;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> items_;
    std::optional<KeychainErrorKind> failing_;
};

} // namespace zelk::platform
