#include "Support/SecretServiceLock.hpp"

#include <libsecret/secret.h>

namespace zelk::testing {

bool lockDefaultKeyringCollection() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (service == nullptr) {
        g_clear_error(&error);
        return false;
    }
    SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error);
    bool locked = false;
    if (collection != nullptr) {
        GList* objects = g_list_append(nullptr, collection);
        secret_service_lock_sync(service, objects, nullptr, nullptr, &error);
        g_list_free(objects);
        g_clear_error(&error);
        // The proxy's cached property can lag behind the daemon; ask it again.
        SecretCollection* fresh = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                   SECRET_COLLECTION_NONE, nullptr, &error);
        locked = fresh != nullptr && secret_collection_get_locked(fresh) != FALSE;
        if (fresh != nullptr) {
            g_object_unref(fresh);
        }
        g_object_unref(collection);
    }
    g_clear_error(&error);
    g_object_unref(service);
    return locked;
}

} // namespace zelk::testing
