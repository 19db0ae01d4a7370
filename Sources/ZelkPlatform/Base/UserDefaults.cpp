#include "ZelkPlatform/Base/UserDefaults.hpp"

#include <map>
#include <memory>

#include <sys/stat.h>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"

namespace zelk::platform {
namespace {

namespace fs = std::filesystem;

// A domain names a file; it must not reach outside the defaults folder.
std::string fileNameOf(std::string domain) {
    for (char& c : domain) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    if (domain.empty() || domain == "." || domain == "..") {
        domain = "_" + domain;
    }
    return domain + ".json";
}

struct StandardRegistry {
    std::mutex mutex;
    std::string domain = "com.halvero.zelkora";
    // Instances live for the whole process, so references handed out stay valid after the
    // standard domain changes.
    std::map<std::string, std::unique_ptr<UserDefaults>> instances;
};

StandardRegistry& standardRegistry() {
    static StandardRegistry registry;
    return registry;
}

} // namespace

UserDefaults::UserDefaults(std::string domain) : domain_(std::move(domain)) {}

UserDefaults& UserDefaults::standard() {
    StandardRegistry& registry = standardRegistry();
    std::lock_guard lock(registry.mutex);
    auto& instance = registry.instances[registry.domain];
    if (!instance) {
        instance = std::make_unique<UserDefaults>(registry.domain);
    }
    return *instance;
}

void UserDefaults::setStandardDomain(std::string domain) {
    StandardRegistry& registry = standardRegistry();
    std::lock_guard lock(registry.mutex);
    registry.domain = std::move(domain);
}

fs::path UserDefaults::filePath() const {
    return configDirectory() / "Halvero" / "defaults" / fileNameOf(domain_);
}

void UserDefaults::reloadIfChanged() const {
    const fs::path path = filePath();
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    std::error_code ec;
    const auto modified = exists ? fs::last_write_time(path, ec) : fs::file_time_type{};
    const auto size = exists ? static_cast<std::uintmax_t>(info.st_size) : 0;
    const auto inode = exists ? static_cast<std::uintmax_t>(info.st_ino) : 0;
    if (loaded_ && path == loadedPath_ && modified == loadedTime_ && size == loadedSize_ &&
        inode == loadedInode_) {
        return;
    }
    values_ = json::Value::object();
    if (exists) {
        if (auto content = readFile(path)) {
            auto parsed = json::parse(*content);
            if (parsed && parsed->is_object()) {
                values_ = std::move(*parsed);
            }
        }
    }
    loaded_ = true;
    loadedPath_ = path;
    loadedTime_ = modified;
    loadedSize_ = size;
    loadedInode_ = inode;
}

bool UserDefaults::writeLocked(const json::Value& values) {
    std::string text;
    try {
        text = json::write(values, json::Style::prettySorted);
    } catch (const json::EncodeError&) {
        return false;
    }
    values_ = values;
    const fs::path path = filePath();
    if (!writeFileAtomically(path, text)) {
        return false;
    }
    // Our own write must not look like someone else's change on the next read.
    struct stat info {};
    std::error_code ec;
    if (::stat(path.c_str(), &info) == 0) {
        loadedPath_ = path;
        loadedTime_ = fs::last_write_time(path, ec);
        loadedSize_ = static_cast<std::uintmax_t>(info.st_size);
        loadedInode_ = static_cast<std::uintmax_t>(info.st_ino);
        loaded_ = true;
    }
    return true;
}

std::optional<json::Value> UserDefaults::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    reloadIfChanged();
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    auto found = value(key);
    return found && found->is_string() ? std::optional(found->get<std::string>()) : std::nullopt;
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    auto found = value(key);
    return found && found->is_boolean() ? std::optional(found->get<bool>()) : std::nullopt;
}

std::optional<double> UserDefaults::number(std::string_view key) const {
    auto found = value(key);
    return found && found->is_number() ? std::optional(found->get<double>()) : std::nullopt;
}

bool UserDefaults::set(std::string_view key, const json::Value& value) {
    std::lock_guard lock(mutex_);
    reloadIfChanged();
    json::Value updated = values_;
    updated[std::string(key)] = value;
    return writeLocked(updated);
}

bool UserDefaults::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    reloadIfChanged();
    if (values_.find(key) == values_.end()) {
        return true;
    }
    json::Value updated = values_;
    updated.erase(std::string(key));
    return writeLocked(updated);
}

} // namespace zelk::platform
