#include "ZelkoraApp/ViewModels/LaunchStudioTab.hpp"

namespace zelkora {

std::string_view LaunchStudioTab::rawValue() const {
    switch (value) {
    case suiteHub:
        return "suiteHub";
    case expander:
        return "expander";
    case commandsAndSearch:
        return "commandsAndSearch";
    case settings:
        return "settings";
    }
    return "suiteHub";
}

std::optional<LaunchStudioTab> LaunchStudioTab::fromRawValue(std::string_view raw) {
    for (const LaunchStudioTab tab : allCases()) {
        if (tab.rawValue() == raw) {
            return tab;
        }
    }
    return std::nullopt;
}

const std::array<LaunchStudioTab, 4>& LaunchStudioTab::allCases() {
    static const std::array<LaunchStudioTab, 4> cases{suiteHub, expander, commandsAndSearch, settings};
    return cases;
}

} // namespace zelkora
