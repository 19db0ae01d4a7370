#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "ZelkPlatform/Crypto/Crypto.hpp"

namespace zelkora {

// Folds one more field into a running hash, so records hash their fields in declaration order.
template <typename T>
void hashCombine(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// UUIDs hash their sixteen bytes; kept a plain function so that no std::hash specialization of a
// platform type is claimed here.
inline std::size_t uuidHash(const zelk::crypto::Uuid& uuid) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(uuid.bytes.data()), uuid.bytes.size()));
}

} // namespace zelkora
