#include "Zelkbase/Cloud/Agent/AnySendableValue.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace zelk {
namespace {

constexpr double twoTo63 = 9223372036854775808.0;

bool fitsInt64(double value) {
    return std::isfinite(value) && value >= -twoTo63 && value < twoTo63;
}

constexpr std::array<std::string_view, 6> caseNames = {"string", "number", "bool", "array", "object", "null"};

std::string_view caseName(AnySendableValue::Kind kind) {
    return caseNames[static_cast<std::size_t>(kind)];
}

} // namespace

std::string agentNumberText(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    if (value == std::trunc(value) && fitsInt64(value)) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    std::array<char, 64> buffer{};
    // The shortest round-trip digits, in scientific form first to learn the decimal exponent.
    auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    (void)error; // 64 characters always suffice for a double
    const std::string scientific(buffer.data(), end);
    const auto e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);
    if (exponent < -4 || exponent >= 16) {
        return scientific;
    }
    auto [fixedEnd, fixedError] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    (void)fixedError;
    return std::string(buffer.data(), fixedEnd);
}

AnySendableValue AnySendableValue::string(std::string text) {
    AnySendableValue v;
    v.payload_ = std::move(text);
    return v;
}
AnySendableValue AnySendableValue::number(double value) {
    AnySendableValue v;
    v.payload_ = value;
    return v;
}
AnySendableValue AnySendableValue::bool_(bool value) {
    AnySendableValue v;
    v.payload_ = value;
    return v;
}
AnySendableValue AnySendableValue::array(Array elements) {
    AnySendableValue v;
    v.payload_ = std::move(elements);
    return v;
}
AnySendableValue AnySendableValue::object(Object members) {
    AnySendableValue v;
    v.payload_ = std::move(members);
    return v;
}
AnySendableValue AnySendableValue::null() {
    return AnySendableValue();
}

AnySendableValue::Kind AnySendableValue::kind() const {
    return static_cast<Kind>(payload_.index());
}

std::optional<std::string> AnySendableValue::stringValue() const {
    if (const auto* text = asString()) {
        return *text;
    }
    if (const auto* flag = asBool()) {
        return *flag ? "true" : "false";
    }
    if (const auto* value = asNumber()) {
        return agentNumberText(*value);
    }
    return std::nullopt;
}

std::optional<bool> AnySendableValue::boolValue() const {
    if (const auto* flag = asBool()) {
        return *flag;
    }
    if (const auto* text = asString()) {
        std::string lower = *text;
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return lower == "true" || lower == "1" || lower == "yes";
    }
    return std::nullopt;
}

std::optional<std::int64_t> AnySendableValue::intValue() const {
    if (const auto* value = asNumber()) {
        if (!fitsInt64(*value)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(std::trunc(*value));
    }
    if (const auto* text = asString()) {
        std::string_view digits = *text;
        // from_chars takes a minus sign but no plus sign.
        if (!digits.empty() && digits.front() == '+') {
            digits.remove_prefix(1);
            if (!digits.empty() && digits.front() == '-') {
                return std::nullopt;
            }
        }
        std::int64_t result = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
            return std::nullopt;
        }
        return result;
    }
    return std::nullopt;
}

json::Value AnySendableValue::toFoundation() const {
    switch (kind()) {
    case Kind::string:
        return std::get<std::string>(payload_);
    case Kind::number:
        return std::get<double>(payload_);
    case Kind::bool_:
        return std::get<bool>(payload_);
    case Kind::array: {
        json::Value list = json::Value::array();
        for (const auto& element : std::get<Array>(payload_)) {
            list.push_back(element.toFoundation());
        }
        return list;
    }
    case Kind::object:
        return foundationOf(std::get<Object>(payload_));
    case Kind::null:
        break;
    }
    return nullptr;
}

json::Value AnySendableValue::foundationOf(const Object& members) {
    json::Value map = json::Value::object();
    for (const auto& [key, value] : members) {
        map[key] = value.toFoundation();
    }
    return map;
}

AnySendableValue AnySendableValue::fromFoundation(const json::Value& node) {
    if (node.is_string()) {
        return string(node.get<std::string>());
    }
    if (node.is_boolean()) {
        return bool_(node.get<bool>());
    }
    if (node.is_number_integer()) {
        return number(node.is_number_unsigned() ? static_cast<double>(node.get<std::uint64_t>())
                                                : static_cast<double>(node.get<std::int64_t>()));
    }
    if (node.is_number_float()) {
        return number(node.get<double>());
    }
    if (node.is_array()) {
        Array elements;
        elements.reserve(node.size());
        for (const auto& element : node) {
            elements.push_back(fromFoundation(element));
        }
        return array(std::move(elements));
    }
    if (node.is_object()) {
        return object(objectFromFoundation(node));
    }
    return null();
}

AnySendableValue::Object AnySendableValue::objectFromFoundation(const json::Value& node) {
    Object members;
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            members[key] = fromFoundation(value);
        }
    }
    return members;
}

json::Value AnySendableValue::encode() const {
    json::Value inner = json::Value::object();
    switch (kind()) {
    case Kind::string:
        inner["_0"] = std::get<std::string>(payload_);
        break;
    case Kind::number:
        if (!std::isfinite(std::get<double>(payload_))) {
            throw json::EncodeError("a number that is not finite has no JSON form");
        }
        inner["_0"] = std::get<double>(payload_);
        break;
    case Kind::bool_:
        inner["_0"] = std::get<bool>(payload_);
        break;
    case Kind::array: {
        json::Value list = json::Value::array();
        for (const auto& element : std::get<Array>(payload_)) {
            list.push_back(element.encode());
        }
        inner["_0"] = std::move(list);
        break;
    }
    case Kind::object: {
        json::Value map = json::Value::object();
        for (const auto& [key, value] : std::get<Object>(payload_)) {
            map[key] = value.encode();
        }
        inner["_0"] = std::move(map);
        break;
    }
    case Kind::null:
        break;
    }
    json::Value outer = json::Value::object();
    outer[std::string(caseName(kind()))] = std::move(inner);
    return outer;
}

AnySendableValue AnySendableValue::decode(const json::Value& document) {
    if (!document.is_object()) {
        throw json::DecodeError("expected an object for a value");
    }
    std::optional<Kind> found;
    for (std::size_t i = 0; i < caseNames.size(); ++i) {
        if (document.contains(caseNames[i])) {
            if (found) {
                throw json::DecodeError("Invalid number of keys found, expected one.");
            }
            found = static_cast<Kind>(i);
        }
    }
    if (!found) {
        throw json::DecodeError("Invalid number of keys found, expected one.");
    }
    const json::Value& inner = document.at(std::string(caseName(*found)));
    if (!inner.is_object()) {
        throw json::DecodeError("expected an object under \"" + std::string(caseName(*found)) + "\"");
    }
    if (*found == Kind::null) {
        return null();
    }
    const auto payload = inner.find("_0");
    if (payload == inner.end()) {
        throw json::DecodeError("missing key \"_0\"");
    }
    switch (*found) {
    case Kind::string:
        return string(json::asString(*payload, "_0"));
    case Kind::number:
        return number(json::asDouble(*payload, "_0"));
    case Kind::bool_:
        return bool_(json::asBool(*payload, "_0"));
    case Kind::array: {
        if (!payload->is_array()) {
            throw json::DecodeError("expected an array under \"_0\"");
        }
        Array elements;
        for (const auto& element : *payload) {
            elements.push_back(decode(element));
        }
        return array(std::move(elements));
    }
    case Kind::object: {
        if (!payload->is_object()) {
            throw json::DecodeError("expected an object under \"_0\"");
        }
        Object members;
        for (const auto& [key, value] : payload->items()) {
            members[key] = decode(value);
        }
        return object(std::move(members));
    }
    case Kind::null:
        break;
    }
    return null();
}

bool operator==(const AnySendableValue& a, const AnySendableValue& b) {
    return a.payload_ == b.payload_;
}

} // namespace zelk
