#include "ZelkbaseUI/ZelkUIModule.hpp"

#include <mutex>

#include <QQmlEngine>

#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"

namespace zelk::ui {
namespace {

// Types are registered process-wide, so several engines (tests open many) register them once.
void registerTypes() {
    qmlRegisterType<ZelkCreditsAccountModel>("Zelk.UI", 1, 0, "CreditsAccount");
}

}  // namespace

void installZelkUIModule(QQmlEngine& engine) {
    static std::once_flag once;
    std::call_once(once, registerTypes);
    // The module lives in the library's resources as qrc:/Zelk/UI; Qt 6.4 finds it by import path.
    engine.addImportPath(QStringLiteral("qrc:/"));
}

}  // namespace zelk::ui
