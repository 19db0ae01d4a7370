#include "ZelkoraApp/Views/Palette/PaletteWindowHost.hpp"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QQuickItem>
#include <QVariantMap>

#include "ZelkbaseUI/Chrome/ZelkCompositorWatch.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelController.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"
#include "ZelkoraApp/Views/Palette/FrostedSurfaceRules.hpp"
#include "ZelkoraApp/Views/Palette/PaletteResultsModel.hpp"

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
    panel_->cornerRadius = cornerRadius;
    // The fill beneath the glass is see-through only while a compositor runs, which may start or
    // stop while the app does.
    QObject::connect(&zelk::ui::ZelkCompositorWatch::shared(), &zelk::ui::ZelkCompositorWatch::runningChanged,
                     panel_.get(), [this](bool running) {
                         if (view_) {
                             view_->setProperty("backdropColor", FrostedSurfaceRules::backdropColor(running));
                         }
                     });
}

PaletteWindowHost::~PaletteWindowHost() {
    // The view belongs to the panel's engine, which goes with the panel right after this.
    delete view_.data();
}

void PaletteWindowHost::prepareEngine(QQmlEngine&) {
    // Registration is process-wide; the engine needs nothing of its own.
    static const int surfaceType =
        qmlRegisterType<FrostedGlassSurfaceItem>("Zelkora.Palette", 1, 0, "FrostedGlassSurface");
    (void)surfaceType;
    static const int iconType = qmlRegisterType<AppIconImageItem>("Zelkora.Palette", 1, 0, "AppIconImage");
    (void)iconType;
    static const int resultsType = qmlRegisterType<PaletteResultsModel>("Zelkora.Palette", 1, 0, "PaletteResultsModel");
    (void)resultsType;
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
        {QStringLiteral("backdropColor"), FrostedSurfaceRules::backdropColor(zelk::ui::ZelkCompositorWatch::shared().running())},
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
        // The view that is already up stays as it is: taking it out of the window and back would
        // throw away every node, text layout and texture the scene built for it.
        if (view_ && panel_->contentItem() && view_->parentItem() == panel_->contentItem()) {
            return panel_->contentItem();
        }
        if (!view_) {
            QString errors;
            view_ = buildView(engine, controller_, &errors);
            loadErrors_ = errors;
            if (!view_) {
                controller_.logger().error("The palette view did not load: " + errors.toStdString(), "palette");
                return nullptr;
            }
        }
        // The panel hosts a holder of the one view, which a later showing hands back to it.
        auto* holder = new QQuickItem;
        QQuickItem* view = view_.data();
        view->setParentItem(holder);
        view->setSize(QSizeF(panelWidth, panelHeight));
        QObject::connect(holder, &QQuickItem::widthChanged, view, [holder, view] { view->setWidth(holder->width()); });
        QObject::connect(holder, &QQuickItem::heightChanged, view, [holder, view] { view->setHeight(holder->height()); });
        return holder;
    });
    if (view_) {
        QMetaObject::invokeMethod(view_.data(), "resetForOpening");
    }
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
    return view_.data();
}

} // namespace zelkora
