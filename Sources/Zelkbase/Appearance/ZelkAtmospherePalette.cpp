#include "Zelkbase/Appearance/ZelkAtmospherePalette.hpp"

namespace zelk {

ZelkRGBA ZelkAtmospherePalette::abyss() const { return ZelkRGBA::fromHex(abyssHex); }
ZelkRGBA ZelkAtmospherePalette::shadow() const { return ZelkRGBA::fromHex(shadowHex); }
ZelkRGBA ZelkAtmospherePalette::primaryBloom() const { return ZelkRGBA::fromHex(primaryBloomHex); }
ZelkRGBA ZelkAtmospherePalette::secondaryBloom() const { return ZelkRGBA::fromHex(secondaryBloomHex); }
ZelkRGBA ZelkAtmospherePalette::ambientLift() const { return ZelkRGBA::fromHex(ambientLiftHex); }

} // namespace zelk
