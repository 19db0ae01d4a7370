#include "Zelkbase/Suite/ZelkSuiteCommandTransport.hpp"

#include <utility>

namespace zelk {

ZelkSuiteCommandTransport ZelkSuiteCommandTransport::makeCli(std::string binaryName) {
    return {cli, std::move(binaryName)};
}

ZelkSuiteCommandTransport ZelkSuiteCommandTransport::makeLiveDaemonSilentIPC() {
    return {liveDaemonSilentIPC, {}};
}

ZelkSuiteCommandTransport ZelkSuiteCommandTransport::makeGuiLaunch() {
    return {guiLaunch, {}};
}

ZelkSuiteCommandTransport ZelkSuiteCommandTransport::makeUnavailable() {
    return {unavailable, {}};
}

} // namespace zelk
