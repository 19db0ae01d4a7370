#include "ZelkbaseUI/Credits/ZelkCreditsViewInput.hpp"

#include "ZelkPlatform/Net/HttpUrl.hpp"

namespace zelk::ui {

ZelkCreditsViewInput ZelkCreditsViewInput::from(const ZelkCreditsAccountStore& store) {
    ZelkCreditsViewInput input;
    input.state = store.state();
    input.health = store.healthStatus();
    input.currentAppName = store.currentAppName();
    input.currentAppBudget = store.currentAppBudget();
    input.budgetWarnings = store.budgetWarnings();
    input.allowsExternalPortalLinks = ZelkCreditsAccountStore::allowsExternalPortalLinks();
    return input;
}

std::string zelkCreditsPortalHost() {
    const auto portal = platform::HttpUrl::parse(ZelkCreditsAccountManager::defaultPortalURL);
    return portal ? portal->host : std::string(ZelkCreditsAccountManager::defaultPortalURL);
}

bool zelkCreditsIsOpenableServerURL(std::string_view url) {
    const auto parsed = platform::HttpUrl::parse(url);
    return parsed && parsed->scheme == "https" && !parsed->host.empty();
}

std::string zelkCreditsHealthTint(ZelkCreditsHealthStatus health) {
    switch (health) {
    case ZelkCreditsHealthStatus::disconnected: return "textMuted";
    case ZelkCreditsHealthStatus::healthy: return "success";
    case ZelkCreditsHealthStatus::warning: return "warning";
    case ZelkCreditsHealthStatus::critical: return "danger";
    }
    return "textMuted";
}

} // namespace zelk::ui
