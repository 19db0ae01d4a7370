#include "ZelkbaseUI/ZelkUIModule.hpp"

#include <mutex>

#include <QQmlEngine>

#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphericBackdropItem.hpp"
#include "ZelkbaseUI/Design/Symbols/ZelkSymbolImageProvider.hpp"

namespace zelk::ui {
namespace {

// Types are registered process-wide, so several engines (tests open many) register them once.
void registerTypes() {
    qmlRegisterType<ZelkAtmosphericBackdropItem>("Zelk.UI", 1, 0, "ZelkAtmosphericBackdrop");
}

}  // namespace

void installZelkUIModule(QQmlEngine& engine) {
    static std::once_flag once;
    std::call_once(once, registerTypes);
    // The module lives in the library's resources as qrc:/Zelk/UI; Qt 6.4 finds it by import path.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Image providers belong to one engine each; the engine owns and deletes it.
    if (engine.imageProvider(QString::fromLatin1(ZelkSymbolImageProvider::providerId)) == nullptr) {
        engine.addImageProvider(QString::fromLatin1(ZelkSymbolImageProvider::providerId), new ZelkSymbolImageProvider);
    }
}

}  // namespace zelk::ui
