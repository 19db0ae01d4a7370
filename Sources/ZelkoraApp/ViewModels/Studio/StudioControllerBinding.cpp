#include "ZelkoraApp/ViewModels/Studio/StudioControllerBinding.hpp"

#include "ZelkoraApp/ViewModels/LaunchController.hpp"

namespace zelkora {

StudioControllerBinding::~StudioControllerBinding() {
    release();
}

void StudioControllerBinding::release() {
    for (const auto& connection : connections_) {
        QObject::disconnect(connection);
    }
    connections_.clear();
}

bool StudioControllerBinding::rebind(QObject* owner, QObject* object) {
    auto* controller = qobject_cast<LaunchController*>(object);
    if (controller == controller_) {
        return false;
    }
    release();
    controller_ = controller;
    if (controller_ != nullptr) {
        // Pages live inside the window, which goes before the controller; this only guards.
        keep(QObject::connect(controller_, &QObject::destroyed, owner, [this] { controller_ = nullptr; }));
    }
    return true;
}

} // namespace zelkora
