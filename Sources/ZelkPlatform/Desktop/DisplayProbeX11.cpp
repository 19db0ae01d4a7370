#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"
#include "ZelkPlatform/Desktop/X11Connection.hpp"

namespace zelk::platform::x11 {

std::expected<DisplayFeatures, DesktopError> probeDisplay() {
    auto connection = X11Connection::open();
    if (!connection) {
        return std::unexpected(connection.error());
    }
    DisplayFeatures features;
    features.record = (*connection)->hasExtension("RECORD");
    features.xtest = (*connection)->hasExtension("XTEST");
    return features;
}

} // namespace zelk::platform::x11
