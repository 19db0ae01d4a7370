#include "ZelkbaseUI/ZelkUIModule.hpp"

#include <mutex>

#include <QQmlEngine>

#include "ZelkbaseUI/Design/ZelkBrandMarkEmblemItem.hpp"
#include "ZelkbaseUI/Design/ZelkBrandMarkModel.hpp"
#include "ZelkbaseUI/Design/ZelkDisclosureHeaderModel.hpp"
#include "ZelkbaseUI/Design/ZelkExperienceModeSwitcherModel.hpp"
#include "ZelkbaseUI/Design/ZelkFlowLayout.hpp"
#include "ZelkbaseUI/Design/ZelkGlassShape.hpp"
#include "ZelkbaseUI/Design/ZelkGlassTokensQml.hpp"
#include "ZelkbaseUI/Design/ZelkIsolatedText.hpp"
#include "ZelkbaseUI/Design/ZelkLanguageEnvironmentQml.hpp"
#include "ZelkbaseUI/Design/ZelkLanguageMenuModel.hpp"
#include "ZelkbaseUI/Design/ZelkShapeShadow.hpp"
#include "ZelkbaseUI/Design/ZelkSuiteMarkItem.hpp"
#include "ZelkbaseUI/Design/ZelkTextDirection.hpp"
#include "ZelkbaseUI/Design/Symbols/ZelkSymbolImageProvider.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkAppEmblemItem.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemImageProvider.hpp"
#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphericBackdropItem.hpp"
#include "ZelkbaseUI/Chrome/ZelkCustomDragTrackingItem.hpp"
#include "ZelkbaseUI/Chrome/ZelkTearOffDragRegion.hpp"
#include "ZelkbaseUI/Chrome/ZelkTitlebarMetricsStore.hpp"
#include "ZelkbaseUI/Chrome/ZelkWindowDragArea.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackButtonModel.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackSheetState.hpp"
#include "ZelkbaseUI/AI/ZelkAIModelCatalogStoreModel.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsUIQml.hpp"
#include "ZelkbaseUI/Credits/ZelkLanguageAwareUIState.hpp"
#include "ZelkbaseUI/Credits/ZelkBudgetEditorUIState.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAuthUIState.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsHeaderPillUIState.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsWalletPopoverUIState.hpp"
#include "ZelkbaseUI/Suite/ZelkSuiteQuickActionsStripModel.hpp"
#include "ZelkbaseUI/Memory/ZelkOffloadProgressBannerModel.hpp"
#include "ZelkbaseUI/Memory/ZelkVirtualMemoryWidgetModel.hpp"

namespace zelk::ui {
namespace {

// Types are registered process-wide, so several engines (tests open many) register them once.
void registerTypes() {
    // Design system: tokens, shapes, the flow layout and the controls' models.
    constexpr const char* uri = "Zelk.UI";
    qmlRegisterSingletonType<ZelkGlassTokensQml>(uri, 1, 0, "ZelkGlassTokens",
                                                 [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                     return new ZelkGlassTokensQml;
                                                 });
    qmlRegisterSingletonType<ZelkLanguageEnvironmentQml>(uri, 1, 0, "ZelkLanguageEnvironment",
                                                         [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                             return new ZelkLanguageEnvironmentQml;
                                                         });
    qmlRegisterSingletonType<ZelkIsolatedTextQml>(uri, 1, 0, "ZelkText", [](QQmlEngine*, QJSEngine*) -> QObject* {
        return new ZelkIsolatedTextQml;
    });
    qmlRegisterUncreatableType<ZelkTextDirection>(uri, 1, 0, "ZelkTextDirection",
                                                  QStringLiteral("ZelkTextDirection is an attached property"));
    qmlRegisterType<ZelkGlassShape>(uri, 1, 0, "ZelkGlassShape");
    qmlRegisterType<ZelkShapeShadow>(uri, 1, 0, "ZelkShapeShadow");
    qmlRegisterType<ZelkFlowLayout>(uri, 1, 0, "ZelkFlowLayout");
    qmlRegisterType<ZelkLanguageMenuModel>(uri, 1, 0, "ZelkLanguageMenuModel");
    qmlRegisterType<ZelkExperienceModeSwitcherModel>(uri, 1, 0, "ZelkExperienceModeSwitcherModel");
    qmlRegisterType<ZelkDisclosureHeaderModel>(uri, 1, 0, "ZelkDisclosureHeaderModel");
    qmlRegisterType<ZelkBrandMarkModel>(uri, 1, 0, "ZelkBrandMarkModel");
    qmlRegisterType<ZelkSuiteMarkItem>(uri, 1, 0, "ZelkSuiteMark");
    qmlRegisterType<ZelkBrandMarkEmblemItem>(uri, 1, 0, "ZelkBrandMarkEmblem");
    qmlRegisterType<ZelkAppEmblemItem>("Zelk.UI", 1, 0, "ZelkAppEmblem");
    qmlRegisterType<ZelkAtmosphericBackdropItem>("Zelk.UI", 1, 0, "ZelkAtmosphericBackdrop");
    qmlRegisterType<ZelkTitlebarMetricsStore>("Zelk.UI", 1, 0, "ZelkTitlebarMetricsStore");
    qmlRegisterType<ZelkWindowDragArea>("Zelk.UI", 1, 0, "ZelkWindowDragArea");
    qmlRegisterType<ZelkCustomDragTrackingItem>("Zelk.UI", 1, 0, "ZelkCustomDragTracking");
    qmlRegisterType<ZelkTearOffDragRegion>("Zelk.UI", 1, 0, "ZelkTearOffDragRegion");
    qmlRegisterType<ZelkCreditsAccountModel>("Zelk.UI", 1, 0, "CreditsAccount");
    // Feedback: the button's model and the in-app form's state.
    qmlRegisterType<ZelkFeedbackButtonModel>(uri, 1, 0, "ZelkFeedbackButtonModel");
    qmlRegisterType<ZelkFeedbackSheetState>(uri, 1, 0, "ZelkFeedbackSheetState");
    // The AI model catalog store for the settings views.
    qmlRegisterType<ZelkAIModelCatalogStoreModel>(uri, 1, 0, "ZelkAIModelCatalogStore");
    // Credits views: shared rules and the language-aware base state.
    qmlRegisterSingletonType<ZelkCreditsUIQml>(uri, 1, 0, "ZelkCreditsUI",
                                               [](QQmlEngine*, QJSEngine*) -> QObject* { return new ZelkCreditsUIQml; });
    qmlRegisterType<ZelkLanguageAwareUIState>(uri, 1, 0, "ZelkLanguageAwareUIState");
    qmlRegisterType<ZelkBudgetEditorUIState>(uri, 1, 0, "ZelkBudgetEditorUIState");
    qmlRegisterType<ZelkCreditsAuthUIState>(uri, 1, 0, "ZelkCreditsAuthUIState");
    qmlRegisterType<ZelkCreditsHeaderPillUIState>(uri, 1, 0, "ZelkCreditsHeaderPillUIState");
    qmlRegisterType<ZelkCreditsWalletPopoverUIState>(uri, 1, 0, "ZelkCreditsWalletPopoverUIState");
    // Suite quick actions: the strip's chips and taps.
    qmlRegisterType<ZelkSuiteQuickActionsStripModel>(uri, 1, 0, "ZelkSuiteQuickActionsStripModel");
    // Memory widgets: the models behind the header pill, the gauge card and the offload banner.
    qmlRegisterType<ZelkVirtualMemoryWidgetModel>(uri, 1, 0, "ZelkVirtualMemoryWidgetModel");
    qmlRegisterType<ZelkOffloadProgressBannerModel>(uri, 1, 0, "ZelkOffloadProgressBannerModel");
}

}  // namespace

void installZelkUIModule(QQmlEngine& engine) {
    static std::once_flag once;
    std::call_once(once, registerTypes);
    // The module lives in the library's resources as qrc:/Zelk/UI; Qt 6.4 finds it by import path.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The engine owns the provider; symbol images are requested as image://zelksymbol/<name>/<colour>.
    if (engine.imageProvider(QLatin1String(ZelkSymbolImageProvider::providerId)) == nullptr) {
        engine.addImageProvider(QLatin1String(ZelkSymbolImageProvider::providerId), new ZelkSymbolImageProvider);
    }
    // Image providers belong to one engine, so each engine gets its own.
    if (engine.imageProvider(QLatin1String(ZelkEmblemImageProvider::providerId)) == nullptr) {
        engine.addImageProvider(QLatin1String(ZelkEmblemImageProvider::providerId), new ZelkEmblemImageProvider);
    }
}

}  // namespace zelk::ui
