#pragma once

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Appearance/ZelkProductPalette.hpp"

namespace zelkora {

// The launcher's settings, stored in the state file's "config" object.
struct LaunchConfig {
    zelk::ZelkProductPalette palette = zelk::ZelkProductPalette::deepViolet;
    bool paletteHotkeyEnabled = true;
    bool expanderEnabled = true;
    bool showSuiteFirst = false;
    zelk::ZelkLanguage language = zelk::ZelkLanguage::en;
    bool liveCurrencyRefreshEnabled = true;

    // The first-run settings, in the current interface language.
    static LaunchConfig defaults();

    zelk::json::Value toJson() const;
    // Strict, except "language", which decodes leniently like every stored language (an unknown
    // code becomes the system language rather than discarding the user's whole state).
    static LaunchConfig fromJson(const zelk::json::Value& value);

    friend bool operator==(const LaunchConfig&, const LaunchConfig&) = default;
};

} // namespace zelkora
