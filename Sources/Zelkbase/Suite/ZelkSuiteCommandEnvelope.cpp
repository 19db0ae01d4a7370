#include "Zelkbase/Suite/ZelkSuiteCommandEnvelope.hpp"

namespace zelk {
namespace {

// A missing key fails as a decoding error, like every other strict key.
json::Value requireRaw(const json::Value& object, std::string_view key) {
    return json::Value(json::requireString(object, key));
}

} // namespace

json::Value ZelkSuiteCommandEnvelope::toJson() const {
    json::Value object = json::Value::object();
    object["id"] = id.string();
    object["timestamp"] = json::encodeDate(timestamp);
    object["sourceApp"] = sourceApp.toJson();
    object["targetApp"] = targetApp.toJson();
    object["kind"] = kind.toJson();
    if (targetPID) {
        object["targetPID"] = *targetPID;
    }
    if (targetName) {
        object["targetName"] = *targetName;
    }
    if (payload) {
        object["payload"] = *payload;
    }
    return object;
}

ZelkSuiteCommandEnvelope ZelkSuiteCommandEnvelope::fromJson(const json::Value& value) {
    if (!value.is_object()) {
        throw json::DecodeError("a command envelope must be a JSON object");
    }
    const std::string idText = json::requireString(value, "id");
    const auto id = crypto::Uuid::parse(idText);
    if (!id) {
        throw json::DecodeError("invalid UUID \"" + idText + "\" for key \"id\"");
    }
    return ZelkSuiteCommandEnvelope{
        *id,
        json::requireDate(value, "timestamp"),
        ZelkSuiteApp::fromJson(requireRaw(value, "sourceApp")),
        ZelkSuiteApp::fromJson(requireRaw(value, "targetApp")),
        ZelkSuiteCommandKind::fromJson(requireRaw(value, "kind")),
        json::optionalInt32(value, "targetPID"),
        json::optionalString(value, "targetName"),
        json::optionalString(value, "payload"),
    };
}

} // namespace zelk
