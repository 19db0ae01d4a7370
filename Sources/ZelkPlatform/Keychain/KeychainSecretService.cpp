// The Keychain interface over the Secret Service, the desktop keyring's D-Bus API (libsecret).
#include <memory>
#include <utility>

#include <libsecret/secret.h>

#include "ZelkPlatform/Keychain/Keychain.hpp"

namespace zelk::platform {
namespace {

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

struct TableDeleter {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using TablePtr = std::unique_ptr<GHashTable, TableDeleter>;

struct ServiceDeleter {
    void operator()(SecretService* service) const { g_object_unref(service); }
};

struct ItemListDeleter {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};

// Our items carry this schema name, so a search never mistakes another program's item with the
// same attribute names for one of ours.
const SecretSchema* schema() {
    static const SecretSchema generic = [] {
        SecretSchema s{};
        s.name = "com.halvero.Keychain.GenericPassword";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &generic;
}

TablePtr attributesOf(const std::string& service, const std::string& account) {
    TablePtr table(g_hash_table_new(g_str_hash, g_str_equal));
    // The table borrows the texts; both outlive every call that reads it.
    g_hash_table_insert(table.get(), const_cast<char*>("service"), const_cast<char*>(service.c_str()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    return table;
}

bool isAbsentService(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_EXEC_FAILED) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_CHILD_EXITED) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_FILE_NOT_FOUND) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_SERVER) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED);
}

KeychainError failureOf(const GError* error, const std::string& service, const std::string& account) {
    const std::string message =
        error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr && isAbsentService(error)) {
        return KeychainError(KeychainErrorKind::unavailable, service, account,
                             "no Secret Service is running (" + message + ")");
    }
    if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return KeychainError(KeychainErrorKind::denied, service, account,
                             "the keyring is locked (" + message + ")");
    }
    return KeychainError(KeychainErrorKind::failed, service, account,
                         "the Secret Service failed: " + message);
}

struct ValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ServicePtr = std::unique_ptr<SecretService, ServiceDeleter>;

// The session's Secret Service; failing to reach it at all means none runs for this session.
std::expected<ServicePtr, KeychainError> connect(const std::string& service, const std::string& account) {
    GError* raw = nullptr;
    ServicePtr secrets(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw));
    const ErrorPtr error(raw);
    if (error || !secrets) {
        const std::string message = error && error->message != nullptr ? error->message : "no connection";
        return std::unexpected(KeychainError(KeychainErrorKind::unavailable, service, account,
                                             "no Secret Service is running (" + message + ")"));
    }
    return secrets;
}

class KeychainSecretService final : public Keychain {
  protected:
    std::expected<std::optional<std::string>, KeychainError> read(const std::string& service,
                                                                  const std::string& account) const override {
        auto secrets = connect(service, account);
        if (!secrets) {
            return std::unexpected(secrets.error());
        }
        const TablePtr attributes = attributesOf(service, account);
        GError* raw = nullptr;
        const std::unique_ptr<SecretValue, ValueDeleter> value(
            secret_service_lookup_sync(secrets->get(), schema(), attributes.get(), nullptr, &raw));
        const ErrorPtr error(raw);
        if (error) {
            return std::unexpected(failureOf(error.get(), service, account));
        }
        if (!value) {
            return std::optional<std::string>();
        }
        gsize length = 0;
        const gchar* bytes = secret_value_get(value.get(), &length);
        return std::optional<std::string>(std::string(bytes, length));
    }

    // One CreateItem that replaces an item with the same attributes: a failure leaves the
    // old password in place.
    std::expected<void, KeychainError> save(const std::string& service, const std::string& account,
                                            std::string_view password) override {
        auto secrets = connect(service, account);
        if (!secrets) {
            return std::unexpected(secrets.error());
        }
        const TablePtr attributes = attributesOf(service, account);
        const std::string label = service + " (" + account + ")";
        const std::unique_ptr<SecretValue, ValueDeleter> value(
            secret_value_new(password.data(), static_cast<gssize>(password.size()), "text/plain"));
        GError* raw = nullptr;
        const gboolean stored =
            secret_service_store_sync(secrets->get(), schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                      label.c_str(), value.get(), nullptr, &raw);
        const ErrorPtr error(raw);
        if (error || !stored) {
            return std::unexpected(failureOf(error.get(), service, account));
        }
        return {};
    }

    std::expected<bool, KeychainError> remove(const std::string& service,
                                              const std::string& account) override {
        auto secrets = connect(service, account);
        if (!secrets) {
            return std::unexpected(secrets.error());
        }
        const TablePtr attributes = attributesOf(service, account);
        GError* raw = nullptr;
        const gboolean removed =
            secret_service_clear_sync(secrets->get(), schema(), attributes.get(), nullptr, &raw);
        const ErrorPtr error(raw);
        if (error) {
            return std::unexpected(failureOf(error.get(), service, account));
        }
        return removed != FALSE;
    }

    // A search without the unlock and load-secrets flags lists locked items too and never
    // brings up a prompt.
    std::expected<bool, KeychainError> contains(const std::string& service,
                                                const std::string& account) const override {
        auto secrets = connect(service, account);
        if (!secrets) {
            return std::unexpected(secrets.error());
        }
        const TablePtr attributes = attributesOf(service, account);
        GError* raw = nullptr;
        const std::unique_ptr<GList, ItemListDeleter> items(secret_service_search_sync(
            secrets->get(), schema(), attributes.get(), SECRET_SEARCH_NONE, nullptr, &raw));
        const ErrorPtr error(raw);
        if (error) {
            return std::unexpected(failureOf(error.get(), service, account));
        }
        return items != nullptr;
    }
};

} // namespace

std::unique_ptr<Keychain> makeSecretServiceKeychain() {
    return std::make_unique<KeychainSecretService>();
}

} // namespace zelk::platform
