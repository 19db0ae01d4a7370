#include "ZelkbaseUI/Design/ZelkGlassTokensQml.hpp"

#include "Zelkbase/Appearance/ZelkProductPalette.hpp"
#include "ZelkbaseUI/Design/ZelkQtColor.hpp"

namespace zelk::ui {
namespace {

std::optional<ZelkProductPalette> paletteNamed(const QString& name) {
    return ZelkProductPalette::fromRawValue(name.toStdString());
}

} // namespace

QColor ZelkGlassTokensQml::surface1() const { return toQColor(ZelkGlassTokens::surface1()); }
QColor ZelkGlassTokensQml::surface2() const { return toQColor(ZelkGlassTokens::surface2()); }
QColor ZelkGlassTokensQml::surface3() const { return toQColor(ZelkGlassTokens::surface3()); }
QColor ZelkGlassTokensQml::borderSubtle() const { return toQColor(ZelkGlassTokens::borderSubtle()); }
QColor ZelkGlassTokensQml::borderStrong() const { return toQColor(ZelkGlassTokens::borderStrong()); }
QColor ZelkGlassTokensQml::textPrimary() const { return toQColor(ZelkGlassTokens::textPrimary()); }
QColor ZelkGlassTokensQml::textSecondary() const { return toQColor(ZelkGlassTokens::textSecondary()); }
QColor ZelkGlassTokensQml::textMuted() const { return toQColor(ZelkGlassTokens::textMuted()); }
QColor ZelkGlassTokensQml::success() const { return toQColor(ZelkGlassTokens::success()); }
QColor ZelkGlassTokensQml::warning() const { return toQColor(ZelkGlassTokens::warning()); }
QColor ZelkGlassTokensQml::danger() const { return toQColor(ZelkGlassTokens::danger()); }
QColor ZelkGlassTokensQml::accentViolet() const { return toQColor(ZelkGlassTokens::accentViolet()); }
QColor ZelkGlassTokensQml::accentCyan() const { return toQColor(ZelkGlassTokens::accentCyan()); }

QStringList ZelkGlassTokensQml::paletteNames() const {
    QStringList names;
    for (const ZelkProductPalette palette : ZelkProductPalette::allCases()) {
        names.append(QString::fromUtf8(palette.rawValue().data(), static_cast<qsizetype>(palette.rawValue().size())));
    }
    return names;
}

QColor ZelkGlassTokensQml::accentColor(const QString& palette) const {
    const auto found = paletteNamed(palette);
    return found ? toQColor(found->accentColor()) : QColor();
}

QVariantList ZelkGlassTokensQml::groundStops(const QString& palette) const {
    const auto found = paletteNamed(palette);
    if (!found) {
        return {};
    }
    const ZelkGroundStops stops = found->groundStops();
    return {toQColor(stops.topLeft), toQColor(stops.middle), toQColor(stops.bottomRight)};
}

QVariantMap ZelkGlassTokensQml::atmospherePalette(const QString& palette) const {
    const auto found = paletteNamed(palette);
    if (!found) {
        return {};
    }
    const ZelkAtmospherePalette colours = found->atmospherePalette();
    return {
        {QStringLiteral("abyss"), toQColor(colours.abyss())},
        {QStringLiteral("shadow"), toQColor(colours.shadow())},
        {QStringLiteral("primaryBloom"), toQColor(colours.primaryBloom())},
        {QStringLiteral("secondaryBloom"), toQColor(colours.secondaryBloom())},
        {QStringLiteral("ambientLift"), toQColor(colours.ambientLift())},
    };
}

QString ZelkGlassTokensQml::defaultAtmosphere(const QString& palette) const {
    const auto found = paletteNamed(palette);
    if (!found) {
        return {};
    }
    const std::string_view raw = found->defaultAtmosphere().rawValue();
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

QColor ZelkGlassTokensQml::hex(quint32 value, double opacity) const {
    return toQColor(ZelkRGBA::fromHex(value, opacity));
}

} // namespace zelk::ui
