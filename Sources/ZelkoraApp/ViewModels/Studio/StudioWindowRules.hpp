#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkoraApp/ViewModels/LaunchStudioTab.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"

namespace zelkora {

// What the studio window's frame shows, as plain text: the tab buttons, the page each tab loads
// and the wording of the destructive-action confirmation.
namespace StudioWindowRules {

// "Suite Hub (3)", "Kısaltmalar (12)", "Settings"…; the counts in plain decimal digits.
std::string tabLabel(LaunchStudioTab tab, zelk::ZelkLanguage language, std::size_t suiteAppCount,
                     std::size_t snippetCount);
std::string_view tabSymbol(LaunchStudioTab tab);
// The page's QML file name ("SuiteHubPage.qml"), served beside the frame.
std::string_view pageFile(LaunchStudioTab tab);
// The confirmation's message for a pending command, in `language`.
std::string confirmationMessage(SystemCommandKind kind, zelk::ZelkLanguage language);

} // namespace StudioWindowRules

} // namespace zelkora
