#include "ZelkoraCore/Models/ModelCoding.hpp"

#include <string>

namespace zelkora {

zelk::crypto::Uuid requireUuid(const zelk::json::Value& object, std::string_view key) {
    const std::string text = zelk::json::requireString(object, key);
    if (auto uuid = zelk::crypto::Uuid::parse(text)) {
        return *uuid;
    }
    throw zelk::json::DecodeError("invalid UUID \"" + text + "\" for key \"" + std::string(key) + "\"");
}

} // namespace zelkora
