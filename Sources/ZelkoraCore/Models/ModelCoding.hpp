#pragma once

#include <string_view>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelkora {

// A required canonical UUID (either letter case); DecodeError names the key otherwise.
zelk::crypto::Uuid requireUuid(const zelk::json::Value& object, std::string_view key);

} // namespace zelkora
