#include "ZelkoraApp/Views/Palette/PaletteWindowHost.hpp"

#include <array>
#include <string_view>
#include <utility>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include "ZelkbaseUI/Chrome/ZelkCompositorWatch.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelController.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"
#include "ZelkbaseUI/Chrome/ZelkX11WindowHints.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"
#include "ZelkoraApp/Views/Palette/FrostedSurfaceRules.hpp"
#include "ZelkoraApp/Views/Palette/PaletteResultsModel.hpp"
#include "ZelkoraApp/Views/Palette/TypedTextCoalescer.hpp"

namespace zelkora {
namespace {

// The keys that type no text, by their X keysym names.
constexpr std::array<std::pair<std::string_view, Qt::Key>, 22> kNamedKeys{{
    {"Return", Qt::Key_Return},
    {"KP_Enter", Qt::Key_Enter},
    {"Escape", Qt::Key_Escape},
    {"BackSpace", Qt::Key_Backspace},
    {"Tab", Qt::Key_Tab},
    {"ISO_Left_Tab", Qt::Key_Backtab},
    {"Delete", Qt::Key_Delete},
    {"KP_Delete", Qt::Key_Delete},
    {"Insert", Qt::Key_Insert},
    {"Home", Qt::Key_Home},
    {"KP_Home", Qt::Key_Home},
    {"End", Qt::Key_End},
    {"KP_End", Qt::Key_End},
    {"Left", Qt::Key_Left},
    {"Right", Qt::Key_Right},
    {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},
    {"KP_Up", Qt::Key_Up},
    {"KP_Down", Qt::Key_Down},
    {"Prior", Qt::Key_PageUp},
    {"Next", Qt::Key_PageDown},
    {"space", Qt::Key_Space},
}};

// The key code Qt gives a key: its own for the named keys, otherwise the character typed without
// case (Qt's letter keys are the upper-case letters).
int qtKey(const zelk::platform::HeldKey& key, const QString& text) {
    for (const auto& [name, code] : kNamedKeys) {
        if (key.keyName == name) {
            return code;
        }
    }
    if (key.keyName.size() == 1) {
        // With Ctrl held the text is a control character; the key is still the letter or digit.
        return QChar(QLatin1Char(key.keyName.front())).toUpper().unicode();
    }
    if (text.size() == 1 && text.front().isPrint()) {
        return text.front().toUpper().unicode();
    }
    return Qt::Key_unknown;
}

Qt::KeyboardModifiers qtModifiers(std::uint32_t modifiers) {
    using zelk::platform::HotkeyChord;
    Qt::KeyboardModifiers qt;
    qt.setFlag(Qt::ShiftModifier, (modifiers & HotkeyChord::shift) != 0);
    qt.setFlag(Qt::ControlModifier, (modifiers & HotkeyChord::control) != 0);
    qt.setFlag(Qt::AltModifier, (modifiers & HotkeyChord::option) != 0);
    qt.setFlag(Qt::MetaModifier, (modifiers & HotkeyChord::command) != 0);
    return qt;
}

// A window asks for its next frame through a timer of a few milliseconds, meant to let more
// changes gather first. A key press in the palette makes all of its changes while it is handled
// (the field, the search, the rows, the selection), so that wait only delays what the user is
// waiting to see: once the press has been handled, the frame is drawn at once. The timer that
// the changes started still fires, and then finds nothing left to flush.
class KeyFramePacer final : public QObject {
  public:
    explicit KeyFramePacer(QQuickWindow* window) : window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::KeyPress && !posted_) {
            posted_ = true;
            // Queued twice: it runs once the press, and everything it set off, has been handled,
            // the search of the typed text among them, which the press itself queues after this.
            QMetaObject::invokeMethod(
                this,
                [this] { QMetaObject::invokeMethod(this, [this] { present(); }, Qt::QueuedConnection); },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void present() {
        posted_ = false;
        if (window_ && window_->isVisible() && window_->isExposed()) {
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window_.data(), &request);
        }
    }

    QPointer<QQuickWindow> window_;
    bool posted_ = false;
};

} // namespace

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
    // Black 0.38, blurred 26, 12 down: drawn where a compositor can show it.
    panel_->shadow = zelk::ui::ZelkPanelShadow{0.38, 26, 0, 12};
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
    static const int bandType = qmlRegisterType<RedrawBandItem>("Zelkora.Palette", 1, 0, "RedrawBand");
    (void)bandType;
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
    followKeysOf(panel_->panel());
}

void PaletteWindowHost::followKeysOf(QQuickWindow* window) {
    if (window && !keyFramePacer_) {
        keyFramePacer_ = std::make_unique<KeyFramePacer>(window);
        // Installed after the pacer, so it sees the keys first and the pacer sees the one key
        // that carries the text gathered.
        typedText_ = std::make_unique<TypedTextCoalescer>(window, QStringLiteral("searchField"));
    }
}

void PaletteWindowHost::flushTypedText() {
    if (typedText_) {
        typedText_->flush();
    }
}

void PaletteWindowHost::hide() {
    panel_->hide();
}

bool PaletteWindowHost::isKeyWindow() const {
    const auto* window = panel_->panel();
    return window && window->isVisible() && window->isActive();
}

bool PaletteWindowHost::receivesKeyboard() const {
    const auto* window = panel_->panel();
    return isKeyWindow() && zelk::ui::ZelkX11WindowHints::holdsInputFocus(*window);
}

bool PaletteWindowHost::hasTextSelection() const {
    const QQuickItem* item = view();
    return item && item->property("searchHasSelection").toBool();
}

void PaletteWindowHost::typeKeys(const std::vector<zelk::platform::HeldKey>& keys) {
    QPointer<QWindow> window = panel_->panel();
    for (const auto& key : keys) {
        if (!window || !window->isVisible()) {
            return;
        }
        const QString text = QString::fromStdString(key.text);
        const int code = qtKey(key, text);
        const Qt::KeyboardModifiers modifiers = qtModifiers(key.modifiers);
        // Sent to the window as the platform delivers keys, so the application's key filters
        // see them first.
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QCoreApplication::sendEvent(window.data(), &press);
        if (!window || !window->isVisible()) {
            return;
        }
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QCoreApplication::sendEvent(window.data(), &release);
    }
    flushTypedText();
}

QQuickItem* PaletteWindowHost::view() const {
    return view_.data();
}

} // namespace zelkora
