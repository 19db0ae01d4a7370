#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// The agent layer's JSON-like value: tool schemas and tool arguments. There is no integer case:
// integers travel as numbers.
class AnySendableValue {
  public:
    enum class Kind { string, number, bool_, array, object, null };
    using Array = std::vector<AnySendableValue>;
    using Object = std::map<std::string, AnySendableValue>;

    AnySendableValue() = default; // null
    static AnySendableValue string(std::string text);
    static AnySendableValue number(double value);
    static AnySendableValue bool_(bool value);
    static AnySendableValue array(Array elements);
    static AnySendableValue object(Object members);
    static AnySendableValue null();

    Kind kind() const;
    // The payloads; nullptr for any other case.
    const std::string* asString() const { return std::get_if<std::string>(&payload_); }
    const double* asNumber() const { return std::get_if<double>(&payload_); }
    const bool* asBool() const { return std::get_if<bool>(&payload_); }
    const Array* asArray() const { return std::get_if<Array>(&payload_); }
    const Object* asObject() const { return std::get_if<Object>(&payload_); }

    // Read-only views host tools read their arguments with.
    std::optional<std::string> stringValue() const;
    std::optional<bool> boolValue() const;
    std::optional<std::int64_t> intValue() const;

    // The value as a node of the untyped JSON tree, and back (a node the value cannot express is null).
    json::Value toFoundation() const;
    static AnySendableValue fromFoundation(const json::Value& node);
    static Object objectFromFoundation(const json::Value& node);
    static json::Value foundationOf(const Object& members);

    // The value's own JSON form: {"<case>":{"_0":payload}}, {"null":{}} for null. Encoding a
    // number that is not finite throws json::EncodeError; decoding throws json::DecodeError.
    json::Value encode() const;
    static AnySendableValue decode(const json::Value& document);

    // Numbers compare as floating values, so a NaN equals nothing, not even itself.
    friend bool operator==(const AnySendableValue& a, const AnySendableValue& b);

  private:
    struct Null {
        friend bool operator==(Null, Null) { return true; }
    };
    std::variant<std::string, double, bool, Array, Object, Null> payload_{Null{}};
};

// The text a number shows as: the integer's digits when it is integral and fits 64 bits,
// otherwise the shortest text that reads back as the same number, in exponent form when the
// decimal exponent is below -4 or at least 16 ("1e+19", "1e-05"). Independent of the locale.
std::string agentNumberText(double value);

} // namespace zelk
