#include "Zelkbase/Hotkeys/ZelkHotkeyDescriptor.hpp"

#include <limits>
#include <string>

namespace zelk {
namespace {

std::uint32_t requireUInt32(const json::Value& object, std::string_view key) {
    const std::int64_t value = json::requireInt64(object, key);
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) {
        throw json::DecodeError("hot key field \"" + std::string(key) + "\" is out of range");
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

json::Value ZelkHotkeyDescriptor::toJson() const {
    json::Value value = json::Value::object();
    value["keyCode"] = keyCode;
    value["carbonModifiers"] = carbonModifiers;
    return value;
}

ZelkHotkeyDescriptor ZelkHotkeyDescriptor::fromJson(const json::Value& value) {
    ZelkHotkeyDescriptor descriptor;
    descriptor.keyCode = requireUInt32(value, "keyCode");
    descriptor.carbonModifiers = requireUInt32(value, "carbonModifiers");
    return descriptor;
}

} // namespace zelk

std::size_t std::hash<zelk::ZelkHotkeyDescriptor>::operator()(
    const zelk::ZelkHotkeyDescriptor& descriptor) const noexcept {
    return (static_cast<std::size_t>(descriptor.keyCode) << 32) ^ descriptor.carbonModifiers;
}
