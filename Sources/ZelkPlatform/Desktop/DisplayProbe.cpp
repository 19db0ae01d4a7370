#include "ZelkPlatform/Desktop/DisplayProbe.hpp"

#include "ZelkPlatform/Desktop/DesktopInput.hpp"

namespace zelk::platform {

std::expected<DisplayFeatures, DesktopError> probeDisplayFeatures() {
    const auto input = desktopInput();
    if (!input) {
        return std::unexpected(DesktopError::unavailable());
    }
    return input->probeDisplay();
}

std::optional<DisplayFeatures> probeDisplay() {
    auto features = probeDisplayFeatures();
    if (!features) {
        return std::nullopt;
    }
    return *features;
}

} // namespace zelk::platform
