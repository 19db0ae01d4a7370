#include "ZelkbaseUI/ZelkUIModule.hpp"

#include <mutex>

#include <QQmlEngine>

#include "ZelkbaseUI/Design/Emblems/ZelkAppEmblemItem.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemImageProvider.hpp"

namespace zelk::ui {
namespace {

// Types are registered process-wide, so several engines (tests open many) register them once.
void registerTypes() {
    qmlRegisterType<ZelkAppEmblemItem>("Zelk.UI", 1, 0, "ZelkAppEmblem");
}

}  // namespace

void installZelkUIModule(QQmlEngine& engine) {
    static std::once_flag once;
    std::call_once(once, registerTypes);
    // The module lives in the library's resources as qrc:/Zelk/UI; Qt 6.4 finds it by import path.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Image providers belong to one engine, so each engine gets its own.
    if (engine.imageProvider(QLatin1String(ZelkEmblemImageProvider::providerId)) == nullptr) {
        engine.addImageProvider(QLatin1String(ZelkEmblemImageProvider::providerId), new ZelkEmblemImageProvider);
    }
}

}  // namespace zelk::ui
