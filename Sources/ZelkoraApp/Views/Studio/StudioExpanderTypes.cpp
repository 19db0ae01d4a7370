#include "ZelkoraApp/Views/Studio/StudioExpanderTypes.hpp"

#include <mutex>

#include <QtQml/qqml.h>

#include "ZelkoraApp/ViewModels/Studio/CommandsWebUIState.hpp"
#include "ZelkoraApp/ViewModels/Studio/TextExpanderUIState.hpp"

namespace zelkora {

void registerStudioExpanderTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr const char* uri = "Zelkora.Studio";
        qmlRegisterType<TextExpanderUIState>(uri, 1, 0, "TextExpanderUIState");
        qmlRegisterType<CommandsWebUIState>(uri, 1, 0, "CommandsWebUIState");
    });
}

} // namespace zelkora
