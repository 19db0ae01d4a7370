#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk::platform {

// The raw values of an enumeration type, the one lookup behind every enumeration's rawValue,
// fromRawValue, allCases and JSON coding. `E` is a value type around an unscoped `enum Value`
// whose cases run 0, 1, … N-1 in declaration order; raw value i names case i. The table holds
// data only: each type keeps its own rows (labels, symbols, …) and lends the raw-value column.
template <typename E, std::size_t N> class EnumTable {
  public:
    constexpr explicit EnumTable(const std::array<std::string_view, N>& rawValues)
        : rawValues_(rawValues), cases_(makeCases(std::make_index_sequence<N>{})) {}

    // From a type's own rows, whose member `rawValue` holds the raw value; row i describes case i.
    template <typename Row>
    static constexpr EnumTable fromRows(const std::array<Row, N>& rows, std::string_view Row::*rawValue) {
        std::array<std::string_view, N> raw{};
        for (std::size_t i = 0; i < N; ++i) {
            raw[i] = rows[i].*rawValue;
        }
        return EnumTable(raw);
    }

    constexpr std::string_view rawValue(E value) const {
        return rawValues_[static_cast<std::size_t>(value.value)];
    }

    // Exact, case-sensitive, untrimmed.
    constexpr std::optional<E> fromRawValue(std::string_view raw) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (rawValues_[i] == raw) {
                return cases_[i];
            }
        }
        return std::nullopt;
    }

    constexpr std::span<const E> allCases() const { return cases_; }

    // A JSON string, the raw value.
    json::Value toJson(E value) const { return json::Value(std::string(rawValue(value))); }

    // Only a string that is exactly one of the raw values; anything else throws DecodeError
    // naming `what` ("log level") and the text found.
    E fromJson(const json::Value& value, std::string_view what) const {
        const std::string raw = json::asString(value, what);
        if (const auto decoded = fromRawValue(raw)) {
            return *decoded;
        }
        throw json::DecodeError("unknown " + std::string(what) + " \"" + raw + "\"");
    }

  private:
    template <std::size_t... I> static constexpr std::array<E, N> makeCases(std::index_sequence<I...>) {
        return {E(static_cast<typename E::Value>(I))...};
    }

    std::array<std::string_view, N> rawValues_;
    std::array<E, N> cases_;
};

} // namespace zelk::platform
