#pragma once

#include <string>

namespace zelk {

// How a suite command went. Only `cli` carries a value: the file name of the tool that ran.
struct ZelkSuiteCommandTransport {
    enum Kind { cli, liveDaemonSilentIPC, guiLaunch, unavailable };

    Kind kind = unavailable;
    std::string binaryName; // `cli` only; empty otherwise

    static ZelkSuiteCommandTransport makeCli(std::string binaryName);
    static ZelkSuiteCommandTransport makeLiveDaemonSilentIPC();
    static ZelkSuiteCommandTransport makeGuiLaunch();
    static ZelkSuiteCommandTransport makeUnavailable();

    friend bool operator==(const ZelkSuiteCommandTransport&, const ZelkSuiteCommandTransport&) = default;
};

} // namespace zelk
