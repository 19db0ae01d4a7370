#include "Zelkbase/Permissions/ZelkPermissionPromptLedger.hpp"

#include <utility>

namespace zelk {

ZelkPermissionPromptLedger::ZelkPermissionPromptLedger(std::string storageKey,
                                                       platform::UserDefaults& defaults)
    : defaults_(defaults), storageKey_(std::move(storageKey)) {}

// A record that is not an object of numbers reads as empty; the next write replaces it.
ZelkPermissionPromptLedger::Record ZelkPermissionPromptLedger::readLocked() const {
    const auto stored = defaults_.value(storageKey_);
    if (!stored || !stored->is_object()) {
        return {};
    }
    Record record;
    for (const auto& [key, value] : stored->items()) {
        if (!value.is_number()) {
            return {};
        }
        record.emplace(key, value.get<double>());
    }
    return record;
}

void ZelkPermissionPromptLedger::writeLocked(const Record& record) {
    json::Value object = json::Value::object();
    for (const auto& [key, seconds] : record) {
        object[key] = seconds;
    }
    defaults_.set(storageKey_, object);
}

bool ZelkPermissionPromptLedger::hasPrompted(std::string_view key) {
    std::lock_guard guard(lock_);
    return readLocked().contains(key);
}

void ZelkPermissionPromptLedger::markPrompted(std::string_view key, Date at) {
    std::lock_guard guard(lock_);
    Record record = readLocked();
    record.insert_or_assign(std::string(key), secondsSince1970(at));
    writeLocked(record);
}

bool ZelkPermissionPromptLedger::claimOneTimePrompt(std::string_view key, Date at) {
    std::lock_guard guard(lock_);
    Record record = readLocked();
    if (record.contains(key)) {
        return false;
    }
    record.emplace(std::string(key), secondsSince1970(at));
    writeLocked(record);
    return true;
}

void ZelkPermissionPromptLedger::reset(std::string_view key) {
    std::lock_guard guard(lock_);
    Record record = readLocked();
    if (const auto found = record.find(key); found != record.end()) {
        record.erase(found);
    }
    writeLocked(record);
}

void ZelkPermissionPromptLedger::resetAll() {
    std::lock_guard guard(lock_);
    defaults_.remove(storageKey_);
}

} // namespace zelk
