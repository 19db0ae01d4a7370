#include "Zelkbase/Suite/ZelkSuiteCLIBridge.hpp"

#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"

// Apart from the tool runner, so that a program that only builds invocations links no bus client.
namespace zelk::ZelkSuiteCLIBridge {

std::string dataChangedNotificationName(ZelkSuiteApp app) {
    return "com.halvero.suite.datachanged." + app.lowercasedName();
}

void postDataChanged(ZelkSuiteApp app) {
    platform::DistributedNotificationCenter::shared()->post(dataChangedNotificationName(app));
}

} // namespace zelk::ZelkSuiteCLIBridge
