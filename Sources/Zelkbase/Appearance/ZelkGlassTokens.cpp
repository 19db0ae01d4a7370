#include "Zelkbase/Appearance/ZelkGlassTokens.hpp"

namespace zelk::ZelkGlassTokens {
namespace {

// Constant-initialised, so every reader on every thread sees the one value without a guard.
constexpr ZelkRGBA surface1Value = ZelkRGBA::white(0.06);
constexpr ZelkRGBA surface2Value = ZelkRGBA::white(0.10);
constexpr ZelkRGBA surface3Value = ZelkRGBA::white(0.16);
constexpr ZelkRGBA borderSubtleValue = ZelkRGBA::white(0.14);
constexpr ZelkRGBA borderStrongValue = ZelkRGBA::white(0.28);
constexpr ZelkRGBA textPrimaryValue = ZelkRGBA::white(0.96);
constexpr ZelkRGBA textSecondaryValue = ZelkRGBA::white(0.72);
constexpr ZelkRGBA textMutedValue = ZelkRGBA::white(0.50);
constexpr ZelkRGBA successValue = ZelkRGBA::fromHex(0x3EE6A8);
constexpr ZelkRGBA warningValue = ZelkRGBA::fromHex(0xFFB84D);
constexpr ZelkRGBA dangerValue = ZelkRGBA::fromHex(0xFF647C);
constexpr ZelkRGBA accentVioletValue = ZelkRGBA::fromHex(0xA98BFF);
constexpr ZelkRGBA accentCyanValue = ZelkRGBA::fromHex(0x38E8FF);

} // namespace

const ZelkRGBA& surface1() { return surface1Value; }
const ZelkRGBA& surface2() { return surface2Value; }
const ZelkRGBA& surface3() { return surface3Value; }
const ZelkRGBA& borderSubtle() { return borderSubtleValue; }
const ZelkRGBA& borderStrong() { return borderStrongValue; }
const ZelkRGBA& textPrimary() { return textPrimaryValue; }
const ZelkRGBA& textSecondary() { return textSecondaryValue; }
const ZelkRGBA& textMuted() { return textMutedValue; }
const ZelkRGBA& success() { return successValue; }
const ZelkRGBA& warning() { return warningValue; }
const ZelkRGBA& danger() { return dangerValue; }
const ZelkRGBA& accentViolet() { return accentVioletValue; }
const ZelkRGBA& accentCyan() { return accentCyanValue; }

} // namespace zelk::ZelkGlassTokens
