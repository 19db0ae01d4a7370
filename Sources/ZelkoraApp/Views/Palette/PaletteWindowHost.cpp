#include "ZelkoraApp/Views/Palette/PaletteWindowHost.hpp"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QQuickItem>
#include <QVariantMap>

#include "ZelkbaseUI/Chrome/ZelkFloatingPanelController.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"
#include "ZelkoraApp/Views/Palette/FrostedSurfaceRules.hpp"

namespace zelkora {

const QString PaletteWindowHost::viewUrl = QStringLiteral("qrc:/Zelkora/Palette/CommandPaletteOverlayView.qml");

PaletteWindowHost::PaletteWindowHost(LaunchController& controller) : controller_(controller) {
    QPointer<LaunchController> target(&controller);
    panel_ = std::make_unique<zelk::ui::ZelkFloatingPanelController>(
        zelk::ui::ZelkSize{panelWidth, panelHeight}, true, [target] {
            if (target) {
                target->paletteDidDismiss();
            }
        });
}

PaletteWindowHost::~PaletteWindowHost() = default;

void PaletteWindowHost::prepareEngine(QQmlEngine&) {
    // Registration is process-wide; the engine needs nothing of its own.
    static const int surfaceType =
        qmlRegisterType<FrostedGlassSurfaceItem>("Zelkora.Palette", 1, 0, "FrostedGlassSurface");
    (void)surfaceType;
    static const int iconType = qmlRegisterType<AppIconImageItem>("Zelkora.Palette", 1, 0, "AppIconImage");
    (void)iconType;
}

QQuickItem* PaletteWindowHost::buildView(QQmlEngine& engine, LaunchController& controller, QString* errors) {
    prepareEngine(engine);
    QQmlComponent component(&engine, QUrl(viewUrl));
    if (!component.isReady()) {
        if (errors) {
            *errors = component.errorString();
        }
        return nullptr;
    }
    const QVariantMap properties{
        {QStringLiteral("viewModel"), QVariant::fromValue(static_cast<QObject*>(&controller))},
        {QStringLiteral("backdropColor"), FrostedSurfaceRules::backdropColor(FrostedSurfaceRules::compositorRunning())},
    };
    QObject* object = component.createWithInitialProperties(properties);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        if (errors) {
            *errors = component.errorString();
        }
        return nullptr;
    }
    return item;
}

void PaletteWindowHost::show() {
    panel_->show(true, std::nullopt, [this](QQmlEngine& engine) -> QQuickItem* {
        QString errors;
        QQuickItem* item = buildView(engine, controller_, &errors);
        loadErrors_ = errors;
        if (!item) {
            controller_.logger().error("The palette view did not load: " + errors.toStdString(), "palette");
        }
        return item;
    });
}

void PaletteWindowHost::hide() {
    panel_->hide();
}

bool PaletteWindowHost::isKeyWindow() const {
    const auto* window = panel_->panel();
    return window && window->isVisible() && window->isActive();
}

bool PaletteWindowHost::hasTextSelection() const {
    const QQuickItem* item = view();
    return item && item->property("searchHasSelection").toBool();
}

QQuickItem* PaletteWindowHost::view() const {
    return panel_->contentItem();
}

} // namespace zelkora
