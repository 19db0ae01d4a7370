#include "ZelkbaseUI/Design/ZelkAppEmblemHook.hpp"

#include "Zelkbase/Identity/ZelkAppIdentity.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemRenderer.hpp"

namespace zelk::ui::ZelkAppEmblemHook {
namespace {

CurrentIdentity& installedIdentity() {
    static CurrentIdentity provider;
    return provider;
}

} // namespace

void setCurrentIdentityProvider(CurrentIdentity provider) { installedIdentity() = std::move(provider); }

QImage emblemImage(const QString& identity, double size, double scale) {
    // Only exact raw ids name an app here: the brand mark's text comes from code, not from users.
    const auto app = ZelkAppIdentity::fromRawValue(identity.toStdString());
    if (!app) {
        return {};
    }
    return ZelkEmblemRenderer::image(*app, size, scale, false).image;
}

std::optional<QString> currentIdentity() {
    if (const CurrentIdentity& provider = installedIdentity()) {
        return provider();
    }
    const auto current = ZelkAppIdentity::current();
    if (!current) {
        return std::nullopt;
    }
    const std::string_view raw = current->rawValue();
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

} // namespace zelk::ui::ZelkAppEmblemHook
