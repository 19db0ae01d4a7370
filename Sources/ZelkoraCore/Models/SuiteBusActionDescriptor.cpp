#include "ZelkoraCore/Models/SuiteBusActionDescriptor.hpp"

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Models/HashCombine.hpp"

namespace zelkora {

SuiteBusActionDescriptor SuiteBusActionDescriptor::make(zelk::ZelkSuiteApp targetApp,
                                                        zelk::ZelkSuiteCommandKind commandKind, std::string titleEN,
                                                        std::string titleTR, std::string subtitleEN,
                                                        std::string subtitleTR, std::string symbolName,
                                                        std::vector<std::string> keywords, bool bringToFront,
                                                        bool isQuickFeatured) {
    std::string id = "suite-cmd:" + zelk::unicode::lowercased(targetApp.rawValue()) + ":" +
                     std::string(commandKind.rawValue());
    return {std::move(id), targetApp,         commandKind,          std::move(titleEN), std::move(titleTR),
            std::move(subtitleEN), std::move(subtitleTR), std::move(symbolName), std::move(keywords),
            bringToFront,          isQuickFeatured};
}

std::string SuiteBusActionDescriptor::title(zelk::ZelkLanguage language) const {
    return zelk::zelkText(titleEN, titleTR, std::nullopt, language);
}

std::string SuiteBusActionDescriptor::subtitle(zelk::ZelkLanguage language) const {
    return zelk::zelkText(subtitleEN, subtitleTR, std::nullopt, language);
}

} // namespace zelkora

std::size_t std::hash<zelkora::SuiteBusActionDescriptor>::operator()(
    const zelkora::SuiteBusActionDescriptor& descriptor) const noexcept {
    std::size_t seed = 0;
    zelkora::hashCombine(seed, descriptor.id);
    zelkora::hashCombine(seed, descriptor.targetApp);
    zelkora::hashCombine(seed, descriptor.commandKind);
    zelkora::hashCombine(seed, descriptor.titleEN);
    zelkora::hashCombine(seed, descriptor.titleTR);
    zelkora::hashCombine(seed, descriptor.subtitleEN);
    zelkora::hashCombine(seed, descriptor.subtitleTR);
    zelkora::hashCombine(seed, descriptor.symbolName);
    for (const auto& keyword : descriptor.keywords) {
        zelkora::hashCombine(seed, keyword);
    }
    zelkora::hashCombine(seed, descriptor.bringToFront);
    zelkora::hashCombine(seed, descriptor.isQuickFeatured);
    return seed;
}
