#include "Zelkbase/Cloud/Agent/ZelkAgentChatMessage.hpp"

namespace zelk {
namespace {

constexpr std::pair<std::string_view, ZelkAgentChatMessage::Role> roleTable[] = {
    {"user", ZelkAgentChatMessage::Role::user},
    {"assistant", ZelkAgentChatMessage::Role::assistant},
};

crypto::Uuid requireUuid(const json::Value& object, std::string_view key) {
    const std::string text = json::requireString(object, key);
    const auto uuid = crypto::Uuid::parse(text);
    if (!uuid) {
        throw json::DecodeError("\"" + std::string(key) + "\" is not a UUID: " + text);
    }
    return *uuid;
}

} // namespace

std::string_view rawValue(ZelkAgentChatMessage::Role role) {
    return role == ZelkAgentChatMessage::Role::user ? "user" : "assistant";
}

json::Value ZelkAgentStepRecord::encode(json::DateCoding coding) const {
    json::Value object = json::Value::object();
    object["id"] = id.string();
    object["toolName"] = toolName;
    object["summary"] = summary;
    object["ok"] = ok;
    object["timestamp"] = json::encodeDate(timestamp, coding);
    return object;
}

ZelkAgentStepRecord ZelkAgentStepRecord::decode(const json::Value& object, json::DateCoding coding) {
    if (!object.is_object()) {
        throw json::DecodeError("expected an object for a step record");
    }
    return ZelkAgentStepRecord{requireUuid(object, "id"), json::requireString(object, "toolName"),
                               json::requireString(object, "summary"), json::requireBool(object, "ok"),
                               json::requireDate(object, "timestamp", coding)};
}

json::Value ZelkAgentChatMessage::encode(json::DateCoding coding) const {
    json::Value object = json::Value::object();
    object["id"] = id_.string();
    object["role"] = std::string(rawValue(role_));
    object["text"] = text;
    json::Value list = json::Value::array();
    for (const auto& step : steps) {
        list.push_back(step.encode(coding));
    }
    object["steps"] = std::move(list);
    object["isError"] = isError;
    object["timestamp"] = json::encodeDate(timestamp_, coding);
    return object;
}

ZelkAgentChatMessage ZelkAgentChatMessage::decode(const json::Value& object, json::DateCoding coding) {
    if (!object.is_object()) {
        throw json::DecodeError("expected an object for a message");
    }
    const auto id = requireUuid(object, "id");
    const auto role = json::requireEnum(object, "role", roleTable);
    std::string text = json::requireString(object, "text");
    std::vector<ZelkAgentStepRecord> steps;
    for (const auto& step : json::requireArray(object, "steps")) {
        steps.push_back(ZelkAgentStepRecord::decode(step, coding));
    }
    const bool isError = json::requireBool(object, "isError");
    const Date timestamp = json::requireDate(object, "timestamp", coding);
    return ZelkAgentChatMessage(id, role, std::move(text), std::move(steps), isError, timestamp);
}

} // namespace zelk
