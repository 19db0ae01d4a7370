#include "ZelkoraApp/ViewModels/Studio/StudioWindowRules.hpp"

#include <fmt/format.h>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelkora::StudioWindowRules {

std::string tabLabel(LaunchStudioTab tab, zelk::ZelkLanguage language, std::size_t suiteAppCount,
                     std::size_t snippetCount) {
    switch (tab.value) {
    case LaunchStudioTab::suiteHub:
        return fmt::format("{}{})", zelk::zelkText("Suite Hub (", "Paket (", language), suiteAppCount);
    case LaunchStudioTab::expander:
        return fmt::format("{}{})", zelk::zelkText("Text Expander (", "Kısaltmalar (", language), snippetCount);
    case LaunchStudioTab::commandsAndSearch:
        return zelk::zelkText("Commands & Web", "Komutlar & Web", language);
    case LaunchStudioTab::settings:
        return zelk::zelkText("Settings", "Ayarlar", language);
    }
    return {};
}

std::string_view tabSymbol(LaunchStudioTab tab) {
    switch (tab.value) {
    case LaunchStudioTab::suiteHub:
        return "sparkles.rectangle.stack.fill";
    case LaunchStudioTab::expander:
        return "text.insert";
    case LaunchStudioTab::commandsAndSearch:
        return "terminal.fill";
    case LaunchStudioTab::settings:
        return "gearshape.fill";
    }
    return {};
}

std::string_view pageFile(LaunchStudioTab tab) {
    switch (tab.value) {
    case LaunchStudioTab::suiteHub:
        return "SuiteHubPage.qml";
    case LaunchStudioTab::expander:
        return "TextExpanderPage.qml";
    case LaunchStudioTab::commandsAndSearch:
        return "CommandsWebPage.qml";
    case LaunchStudioTab::settings:
        return "SettingsPage.qml";
    }
    return {};
}

std::string confirmationMessage(SystemCommandKind kind, zelk::ZelkLanguage language) {
    // Both texts are built before one is chosen, so a catalog language falls back as usual. The
    // Trash here is the desktop's own (the freedesktop trash), not a macOS place.
    const std::string en = fmt::format(
        "Are you sure you want to execute \"{}\"? Items in the Trash will be permanently deleted.", kind.titleEN());
    const std::string tr = fmt::format(
        "\"{}\" komutunu çalıştırmak istediğinizden emin misiniz? Çöp Sepetindeki öğeler kalıcı olarak silinecektir.",
        kind.titleTR());
    return zelk::zelkText(en, tr, language);
}

} // namespace zelkora::StudioWindowRules
