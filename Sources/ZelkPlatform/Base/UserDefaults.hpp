#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk::platform {

// One user-defaults domain: a JSON object file $XDG_CONFIG_HOME/Halvero/defaults/<domain>.json,
// written atomically on every change and read again when its modification time changes. A
// damaged file reads as empty and is left alone until the next change is written.
class UserDefaults {
  public:
    explicit UserDefaults(std::string domain);

    // The program's own domain (set once at start-up with setStandardDomain; "com.halvero.zelkora"
    // until then).
    static UserDefaults& standard();
    static void setStandardDomain(std::string domain);

    const std::string& domain() const { return domain_; }
    std::filesystem::path filePath() const;

    std::optional<json::Value> value(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const; // nullopt unless a string
    std::optional<bool> boolean(std::string_view key) const;       // nullopt unless a boolean
    std::optional<double> number(std::string_view key) const;      // nullopt unless a number

    // Stores a value; false when the file cannot be written (the value is kept in memory) or the
    // value cannot be written as JSON (invalid UTF-8, NaN: then nothing changes).
    bool set(std::string_view key, const json::Value& value);
    bool remove(std::string_view key);

  private:
    void reloadIfChanged() const;
    bool writeLocked(const json::Value& values);

    std::string domain_;
    mutable std::mutex mutex_;
    mutable json::Value values_ = json::Value::object();
    // What the loaded values were read from: path, modification time, size and inode together,
    // so a rewrite within the file system's timestamp granularity is still noticed.
    mutable std::filesystem::file_time_type loadedTime_{};
    mutable std::uintmax_t loadedSize_ = 0;
    mutable std::uintmax_t loadedInode_ = 0;
    mutable std::filesystem::path loadedPath_;
    mutable bool loaded_ = false;
};

} // namespace zelk::platform
