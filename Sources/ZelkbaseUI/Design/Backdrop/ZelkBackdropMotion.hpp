#pragma once

// The backdrop view's rules as pure functions: its configuration and what a change of it redoes,
// the motion gate, the geometry of the lobes on a canvas, and the endless key-frame motion of a
// lobe (drift along a closed path, two scale cycles and, for the blooms, a breath of opacity).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphereComposer.hpp"

namespace zelk {

struct ZelkBackdropConfiguration {
    ZelkProductPalette palette = ZelkProductPalette::deepViolet;
    ZelkBackgroundAtmosphere atmosphere = ZelkBackgroundAtmosphere::automatic;
    ZelkBackgroundMotion motion = ZelkBackgroundMotion::oceanDrift;
    double intensity = 1;
    // Carried and compared only: no grain is drawn.
    bool showGrain = false;
    double focalShiftWidth = 0;
    double focalShiftHeight = 0;
    bool reduceMotion = false;

    friend bool operator==(const ZelkBackdropConfiguration&, const ZelkBackdropConfiguration&) = default;
};

// What a new configuration makes the view redo, from the most to the least work.
enum class ZelkBackdropChange { none, rebuildLayers, relayout, playbackOnly };
ZelkBackdropChange classifyChange(const ZelkBackdropConfiguration& before, const ZelkBackdropConfiguration& after);

// The ground background's intensity range: 0...1.35.
double clampedGroundIntensity(double intensity);

// Everything the gate looks at; each flag is read afresh whenever something may have changed.
struct ZelkMotionGateInputs {
    ZelkBackgroundMotion motion = ZelkBackgroundMotion::oceanDrift;
    bool reduceMotion = false;
    bool screenAsleep = false;
    bool applicationHidden = false;
    bool lowPowerMode = false;
    bool inWindow = false;
    bool windowVisible = false;
    bool windowMinimized = false;
    // At least part of the window is on screen.
    bool windowExposed = false;
};
bool shouldRunMotion(const ZelkMotionGateInputs& inputs);

// A bloom's opacity follows the intensity but never passes 0.92; the shadow lobe keeps its peak.
double lobeOpacity(const ZelkRegionalGlowLobe& lobe, double intensity);

struct ZelkCanvasPoint {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(const ZelkCanvasPoint&, const ZelkCanvasPoint&) = default;
};

// A lobe's box on a canvas of width x height pixels: its size and the position of its centre.
struct ZelkLobePlacement {
    double width = 0;
    double height = 0;
    ZelkCanvasPoint position;
};
ZelkLobePlacement placeLobe(const ZelkRegionalGlowLobe& lobe, double width, double height, double focalShiftWidth,
                            double focalShiftHeight);

// A size change below half a pixel in both directions keeps the running motion.
bool needsRelayout(double oldWidth, double oldHeight, double newWidth, double newHeight);

// One lobe's endless motion, laid out from its rest position.
struct ZelkOceanAnimation {
    // 57 points, the last equal to the first; travelled at even speed.
    std::vector<ZelkCanvasPoint> driftPath;
    double driftDuration = 0;
    std::array<double, 5> scaleX{};
    std::array<double, 5> scaleY{};
    double scaleDuration = 0;
    // Blooms only.
    std::optional<std::array<double, 5>> breath;
    double breathDuration = 0;
};
ZelkOceanAnimation oceanAnimation(ZelkCanvasPoint origin, double width, double height,
                                  const ZelkRegionalGlowLobe& lobe, std::int64_t index);

// The lobe at `seconds` after its motion started.
struct ZelkLobeFrame {
    ZelkCanvasPoint position;
    double scaleX = 1;
    double scaleY = 1;
    double opacity = 1;
};
ZelkLobeFrame sampleOcean(const ZelkOceanAnimation& animation, double seconds);

} // namespace zelk
