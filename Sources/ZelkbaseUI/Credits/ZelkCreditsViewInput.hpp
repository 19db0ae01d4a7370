#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"

namespace zelk::ui {

// One reading of the account store, everything the credits views derive their display from, so
// that their rules are plain functions of a value.
struct ZelkCreditsViewInput {
    ZelkCreditsAccountStore::State state;
    ZelkCreditsHealthStatus health = ZelkCreditsHealthStatus::disconnected;
    std::string currentAppName;
    std::optional<ZelkAppBudgetStatus> currentAppBudget;
    std::vector<ZelkBudgetWarning> budgetWarnings;
    bool allowsExternalPortalLinks = true;

    static ZelkCreditsViewInput from(const ZelkCreditsAccountStore& store);
};

// The host of the account portal's built-in address, named in the connect hints and the
// connection-code placeholder.
std::string zelkCreditsPortalHost();
// The first characters of the portal's connection codes, shown in the field's placeholder only.
inline constexpr std::string_view zelkCreditsConnectionTokenPrefix = "hlv_";

// Server-supplied addresses (verification pages, the portal named in the profile) reach the
// browser only over https.
bool zelkCreditsIsOpenableServerURL(std::string_view url);

// The glass token that colours a health status: textMuted, success, warning or danger.
std::string zelkCreditsHealthTint(ZelkCreditsHealthStatus health);

} // namespace zelk::ui
