#include "Zelkbase/Logging/ZelkLogEntry.hpp"

namespace zelk {

json::Value ZelkLogEntry::toJson() const {
    json::Value object = json::Value::object();
    object["build"] = build;
    object["category"] = category;
    object["id"] = id;
    object["level"] = level.toJson();
    object["message"] = message;
    object["timestamp"] = timestamp;
    object["version"] = version;
    return object;
}

ZelkLogEntry ZelkLogEntry::fromJson(const json::Value& value) {
    if (!value.is_object()) {
        throw json::DecodeError("a log entry must be an object");
    }
    ZelkLogEntry entry;
    entry.id = json::requireString(value, "id");
    entry.timestamp = json::requireString(value, "timestamp");
    const std::string level = json::requireString(value, "level");
    const auto decoded = ZelkLogLevel::fromRawValue(level);
    if (!decoded) {
        throw json::DecodeError("unknown log level \"" + level + "\"");
    }
    entry.level = *decoded;
    entry.category = json::requireString(value, "category");
    entry.message = json::requireString(value, "message");
    entry.version = json::requireString(value, "version");
    entry.build = json::requireString(value, "build");
    return entry;
}

} // namespace zelk
