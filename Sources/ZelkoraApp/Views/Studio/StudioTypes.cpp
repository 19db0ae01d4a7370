#include "ZelkoraApp/Views/Studio/StudioTypes.hpp"

#include <mutex>

#include <QQmlEngine>

#include "ZelkoraApp/ViewModels/Studio/SettingsModel.hpp"
#include "ZelkoraApp/ViewModels/Studio/SuiteHubLiveBarModel.hpp"
#include "ZelkoraApp/ViewModels/Studio/SuiteHubModel.hpp"
#include "ZelkoraApp/Views/Studio/StudioExpanderTypes.hpp"

namespace zelkora {
namespace {

void registerOnce() {
    constexpr const char* uri = "Zelkora.Studio";
    // The suite hub and settings pages.
    qmlRegisterType<SuiteHubModel>(uri, 1, 0, "SuiteHubModel");
    qmlRegisterType<SuiteHubLiveBarModel>(uri, 1, 0, "SuiteHubLiveBarModel");
    qmlRegisterType<SettingsModel>(uri, 1, 0, "SettingsModel");
    // The text expander and commands-and-web pages.
    registerStudioExpanderTypes();
}

} // namespace

void registerStudioTypes() {
    static std::once_flag once;
    std::call_once(once, registerOnce);
}

} // namespace zelkora
