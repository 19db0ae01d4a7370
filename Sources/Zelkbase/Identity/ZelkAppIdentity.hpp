#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"

namespace zelk {

// The apps of the Halvero family, the launcher among them. The declaration order is the ordinal
// that picks an emblem's artwork group; the raw ids key the emblem cache and travel in JSON.
struct ZelkAppIdentity {
    enum Value {
        zelkIfo,
        zelkSimo,
        zelkPruna,
        zelkCavo,
        zelkDeta,
        zelkMulo,
        zelkora,
        zelkOdu,
        zelkVuri,
        zelkKiro,
        zelkGalu,
        zelkPiru,
        zelkHuta,
        zelkBusa,
        zelkZeri,
        zelkPasu,
        zelkAbo,
        zelkNora,
        zelkJubi,
        zelkWimu,
        zelkPado,
        zelkMopi,
        zelkDara,
        zelkFero,
        zelkTuri,
        zelkBiro,
        zelkTeva,
        zelkSelu,
        zelkKesu,
        zelkVeso,
        zelkYvo,
        zelkDavu,
        zelkYuna,
        zelkSova,
        zelkEmu,
        zelkRuso,
        zelkMeda,
        zelkIbri,
        zelkLimo,
        zelkNesi,
        zelkMaso,
        zelkHapi,
        zelkLabi,
        zelkSuma,
        zelkJalo,
        zelkNeva,
        zelkGonu,
        zelkNuva,
        zelkUro,
        zelkRuna,
        zelkVenu,
        zelkAlo,
        zelkAfi,
        zelkVito,
        zelkDani,
        zelkMoro,
        zelkTeri,
        zelkUtin,
        zelkRefa,
        zelkVelmora,
        zelkPeli,
        zelkOsa,
        zelkOth,
        zelkWiro,
        zelkEpo,
        zelkTobu,
        zelkFiva,
        zelkMiru,
        zelkDusa,
        zelkBeku,
        zelkGami,
        zelkWab,
        zelkNatu,
        zelkHomi,
        zelkMeru,
        zelkRavo,
        zelkDoma,
        zelkSiro,
        zelkBadu,
        zelkGeto,
        zelkOguri,
        zelkRova,
        zelkFomu,
        zelkDrin,
        zelkFanu,
        zelkHari,
        zelkWimuAndroid,
        zelkWimuTV,
        zelkWimuWin,
        zelkPolu,
        zelkBanu,
    };

    static constexpr std::size_t caseCount = 91;

    constexpr ZelkAppIdentity(Value v) : value(v) {}

    // A second name for zelkVelmora.
    static constexpr Value zelkRavin = zelkVelmora;

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    std::size_t ordinal() const { return static_cast<std::size_t>(value); }

    // Exact raw ids only, case included.
    static std::optional<ZelkAppIdentity> fromRawValue(std::string_view raw);
    // Declaration order: position n holds ordinal n.
    static std::span<const ZelkAppIdentity> allCases();

    // A bundle identifier, display name or process name: its last dot-separated piece, lower-cased,
    // stripped to letters, marks and digits, then looked up among the aliases and the raw ids.
    static std::optional<ZelkAppIdentity> resolve(std::string_view name);

    // The running app's identity, worked out afresh on every call.
    static std::optional<ZelkAppIdentity> current();
    // The same from the given sources: the bundle's identifier, display name and name, then the
    // process name.
    static std::optional<ZelkAppIdentity> current(const ZelkBundle& bundle, std::string_view processName);

    json::Value toJson() const;
    // Only an exact raw id decodes; aliases and other spellings throw json::DecodeError.
    static ZelkAppIdentity fromJson(const json::Value& value);

    friend bool operator==(ZelkAppIdentity, ZelkAppIdentity) = default;

    Value value;
};

} // namespace zelk

// An identity hashes like its raw id.
template <> struct std::hash<zelk::ZelkAppIdentity> {
    std::size_t operator()(zelk::ZelkAppIdentity identity) const noexcept {
        return std::hash<std::string_view>{}(identity.rawValue());
    }
};
