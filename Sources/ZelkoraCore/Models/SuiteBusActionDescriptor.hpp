#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Zelkbase/Suite/ZelkSuiteApp.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandKind.hpp"

namespace zelk {
struct ZelkLanguage;
}

namespace zelkora {

// One command the palette offers for an installed family app.
struct SuiteBusActionDescriptor {
    // Stores the fields and derives `id` from the target app and the command kind.
    static SuiteBusActionDescriptor make(zelk::ZelkSuiteApp targetApp, zelk::ZelkSuiteCommandKind commandKind,
                                         std::string titleEN, std::string titleTR, std::string subtitleEN,
                                         std::string subtitleTR, std::string symbolName,
                                         std::vector<std::string> keywords, bool bringToFront, bool isQuickFeatured);

    std::string id; // "suite-cmd:" + lower-cased target app raw value + ":" + command kind raw value
    zelk::ZelkSuiteApp targetApp;
    zelk::ZelkSuiteCommandKind commandKind;
    std::string titleEN;
    std::string titleTR;
    std::string subtitleEN;
    std::string subtitleTR;
    std::string symbolName;
    std::vector<std::string> keywords;
    bool bringToFront = false;
    bool isQuickFeatured = false;

    const std::string& frecencyKey() const { return id; }
    std::string title(zelk::ZelkLanguage language) const;
    std::string subtitle(zelk::ZelkLanguage language) const;

    friend bool operator==(const SuiteBusActionDescriptor&, const SuiteBusActionDescriptor&) = default;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::SuiteBusActionDescriptor> {
    std::size_t operator()(const zelkora::SuiteBusActionDescriptor& descriptor) const noexcept;
};
