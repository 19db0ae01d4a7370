#include "ZelkbaseUI/Design/Backdrop/ZelkBackdropMotion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelk {
namespace {

constexpr int driftSegments = 56;

// The standard ease-in-ease-out curve, a cubic Bézier with control points (0.42, 0) and (0.58, 1).
double easeInEaseOut(double progress) {
    const auto bezier = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    // x(s) is monotonic on 0...1, so bisection finds the parameter reliably.
    double low = 0;
    double high = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        if (bezier(0.42, 0.58, mid) < progress) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return bezier(0, 1, (low + high) / 2);
}

double cycleProgress(double seconds, double duration) {
    if (!(duration > 0) || !std::isfinite(seconds)) {
        return 0;
    }
    const double phase = std::fmod(seconds, duration);
    return (phase < 0 ? phase + duration : phase) / duration;
}

// Evenly spaced key values under an ease-in-ease-out timing over the whole cycle.
double sampleKeyValues(const std::array<double, 5>& values, double seconds, double duration) {
    const double eased = easeInEaseOut(cycleProgress(seconds, duration));
    const double scaled = eased * static_cast<double>(values.size() - 1);
    const auto segment = std::min<std::size_t>(static_cast<std::size_t>(scaled), values.size() - 2);
    const double fraction = scaled - static_cast<double>(segment);
    return values[segment] + (values[segment + 1] - values[segment]) * fraction;
}

ZelkCanvasPoint samplePaced(const std::vector<ZelkCanvasPoint>& path, double progress) {
    if (path.size() < 2) {
        return path.empty() ? ZelkCanvasPoint{} : path.front();
    }
    std::vector<double> lengths(path.size() - 1);
    double total = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        lengths[i] = std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
        total += lengths[i];
    }
    if (!(total > 0)) {
        return path.front();
    }
    double remaining = progress * total;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (remaining <= lengths[i] || i + 1 == lengths.size()) {
            const double f = lengths[i] > 0 ? std::clamp(remaining / lengths[i], 0.0, 1.0) : 0.0;
            return {path[i].x + (path[i + 1].x - path[i].x) * f, path[i].y + (path[i + 1].y - path[i].y) * f};
        }
        remaining -= lengths[i];
    }
    return path.back();
}

} // namespace

ZelkBackdropChange classifyChange(const ZelkBackdropConfiguration& before, const ZelkBackdropConfiguration& after) {
    if (before == after) {
        return ZelkBackdropChange::none;
    }
    if (before.palette != after.palette || before.atmosphere != after.atmosphere ||
        before.intensity != after.intensity) {
        return ZelkBackdropChange::rebuildLayers;
    }
    if (before.focalShiftWidth != after.focalShiftWidth || before.focalShiftHeight != after.focalShiftHeight ||
        before.motion != after.motion || before.reduceMotion != after.reduceMotion) {
        return ZelkBackdropChange::relayout;
    }
    return ZelkBackdropChange::playbackOnly;
}

double clampedGroundIntensity(double intensity) {
    if (!(intensity > 0)) {
        return 0;
    }
    return std::min(intensity, 1.35);
}

bool shouldRunMotion(const ZelkMotionGateInputs& in) {
    return in.motion == ZelkBackgroundMotion::oceanDrift && !in.reduceMotion && !in.screenAsleep &&
           !in.applicationHidden && !in.lowPowerMode && in.inWindow && in.windowVisible && !in.windowMinimized &&
           in.windowExposed;
}

double lobeOpacity(const ZelkRegionalGlowLobe& lobe, double intensity) {
    if (!lobe.scalesWithIntensity) {
        return lobe.peakOpacity;
    }
    return std::min(lobe.peakOpacity * intensity, 0.92);
}

ZelkLobePlacement placeLobe(const ZelkRegionalGlowLobe& lobe, double width, double height, double focalShiftWidth,
                            double focalShiftHeight) {
    const double k = lobe.scalesWithIntensity ? 1.0 : 0.25;
    return {2 * std::max(width * lobe.radiusX, 1.0),
            2 * std::max(height * lobe.radiusY, 1.0),
            {width * (lobe.center.x + k * focalShiftWidth), height * (lobe.center.y + k * focalShiftHeight)}};
}

bool needsRelayout(double oldWidth, double oldHeight, double newWidth, double newHeight) {
    return std::abs(newWidth - oldWidth) > 0.5 || std::abs(newHeight - oldHeight) > 0.5;
}

ZelkOceanAnimation oceanAnimation(ZelkCanvasPoint origin, double width, double height,
                                  const ZelkRegionalGlowLobe& lobe, std::int64_t index) {
    const double phase = 1.65 * static_cast<double>(index);
    const double duration = 9 + 2.5 * static_cast<double>(index);
    double ax = 0.035;
    double ay = 0.03;
    if (lobe.scalesWithIntensity) {
        const bool nearSide = lobe.center.x >= 0.82 || lobe.center.x <= 0.18;
        ax = nearSide ? 0.085 : 0.24;
        ay = nearSide ? 0.28 : 0.11;
    }
    ZelkOceanAnimation out;
    out.driftPath.reserve(driftSegments + 1);
    for (int n = 0; n <= driftSegments; ++n) {
        const double theta = 2 * std::numbers::pi * n / driftSegments;
        out.driftPath.push_back(
            {origin.x + width * ax * (0.76 * std::sin(phase + theta) + 0.24 * std::cos(2 * theta - 0.7 * phase)),
             origin.y + height * ay * (0.78 * std::cos(1.1 * phase + theta) + 0.22 * std::sin(0.6 * phase + 2 * theta))});
    }
    // The path is closed: it ends where it began, exactly.
    out.driftPath.back() = out.driftPath.front();
    out.driftDuration = duration;
    const double s = lobe.scalesWithIntensity ? 0.18 : 0.04;
    out.scaleX = {1, 1 + s, 1, 1 - 0.82 * s, 1};
    out.scaleY = {1, 1 - 0.72 * s, 1, 1 + 0.84 * s, 1};
    out.scaleDuration = 0.82 * duration;
    if (lobe.scalesWithIntensity) {
        const double u = lobe.role == ZelkGlowColorRole::ambientLift ? 0.34 : 0.22;
        // Single precision, as the opacity of a layer is.
        const auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
        out.breath = std::array<double, 5>{1, f(1 - 0.45 * u), f(1 - u), f(1 - 0.45 * u), 1};
        out.breathDuration = 0.7 * duration;
    }
    return out;
}

ZelkLobeFrame sampleOcean(const ZelkOceanAnimation& animation, double seconds) {
    ZelkLobeFrame frame;
    frame.position = samplePaced(animation.driftPath, cycleProgress(seconds, animation.driftDuration));
    frame.scaleX = sampleKeyValues(animation.scaleX, seconds, animation.scaleDuration);
    frame.scaleY = sampleKeyValues(animation.scaleY, seconds, animation.scaleDuration);
    frame.opacity = animation.breath ? sampleKeyValues(*animation.breath, seconds, animation.breathDuration) : 1.0;
    return frame;
}

} // namespace zelk
