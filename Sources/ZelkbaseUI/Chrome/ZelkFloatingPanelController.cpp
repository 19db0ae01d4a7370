#include "ZelkbaseUI/Chrome/ZelkFloatingPanelController.hpp"

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QGuiApplication>
#include <QMargins>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegion>
#include <QScreen>

#include "ZelkbaseUI/Chrome/ZelkCompositorWatch.hpp"
#include "ZelkbaseUI/Chrome/ZelkDesktopWindowSizing.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"
#include "ZelkbaseUI/Chrome/ZelkX11WindowHints.hpp"
#include "ZelkbaseUI/Design/ZelkContinuousCorners.hpp"
#include "ZelkbaseUI/Design/ZelkShapeShadow.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"

namespace zelk::ui {

namespace {

// Long enough for the focus events of one server grab to arrive, too short for a person to see.
constexpr int resignSettleMs = 50;

ZelkRect toRect(const QRect& rect) {
    return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

int toPixels(double points) {
    if (!std::isfinite(points)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(points, -16777215.0, 16777215.0)));
}

QMargins toQMargins(const ZelkPanelMargins& m) { return {m.left, m.top, m.right, m.bottom}; }

} // namespace

ZelkPanelMargins shadowMargins(const ZelkPanelShadow& shadow) {
    if (!(shadow.opacity > 0) || !std::isfinite(shadow.radius) || !std::isfinite(shadow.offsetX) ||
        !std::isfinite(shadow.offsetY)) {
        return {};
    }
    const double reach = std::clamp(shadow.radius, 0.0, 1000.0) * 1.5;
    const auto side = [reach](double offset) {
        return static_cast<int>(std::ceil(std::clamp(reach + offset, 0.0, 4000.0)));
    };
    return {side(-shadow.offsetX), side(-shadow.offsetY), side(shadow.offsetX), side(shadow.offsetY)};
}

ZelkFloatingPanelController::ZelkFloatingPanelController(ZelkSize size, bool dismissOnResignKey,
                                                         std::function<void()> onDismiss, QObject* parent)
    : QObject(parent), size(size), dismissOnResignKey(dismissOnResignKey), onDismiss(std::move(onDismiss)),
      pointerLocationProvider([] {
          const QPoint pointer = QCursor::pos();
          return ZelkPoint{double(pointer.x()), double(pointer.y())};
      }) {
    resignCheck_.setSingleShot(true);
    resignCheck_.setInterval(resignSettleMs);
    connect(&resignCheck_, &QTimer::timeout, this, [this] {
        if (this->dismissOnResignKey && panel_ && panel_->isVisible() && !panel_->isActive() && !panel_->isMoving()) {
            hide();
        }
    });
}

ZelkFloatingPanelController::~ZelkFloatingPanelController() {
    // The hosted items belong to the engine's components: go before the engine does.
    if (content_) {
        delete content_.data();
    }
    panel_.reset();
}

bool ZelkFloatingPanelController::isVisible() const {
    return panel_ && panel_->isVisible();
}

ZelkFloatingPanelWindow* ZelkFloatingPanelController::panel() const {
    return panel_.get();
}

QQuickItem* ZelkFloatingPanelController::contentItem() const {
    return content_.data();
}

QQmlEngine& ZelkFloatingPanelController::engine() {
    if (!engine_) {
        engine_ = std::make_unique<QQmlEngine>();
        installZelkUIModule(*engine_);
    }
    return *engine_;
}

ZelkFloatingPanelWindow& ZelkFloatingPanelController::ensurePanel() {
    if (panel_) {
        return *panel_;
    }
    panel_ = std::make_unique<ZelkFloatingPanelWindow>();
    panel_->setGeometry(0, 0, toPixels(size.width), toPixels(size.height));
    panel_->setCornerRadius(cornerRadius);
    if (shadow) {
        // Beneath the panel's views; shown only while there is room for it around the panel.
        shadowItem_ = new ZelkShapeShadow(panel_->contentItem());
        shadowItem_->setColor(QColor::fromRgbF(0, 0, 0, float(std::clamp(shadow->opacity, 0.0, 1.0))));
        shadowItem_->setBlurRadius(shadow->radius);
        shadowItem_->setOffsetX(shadow->offsetX);
        shadowItem_->setOffsetY(shadow->offsetY);
        shadowItem_->setCornerRadius(cornerRadius);
        shadowItem_->setVisible(false);
    }
    // The panel outlives nothing it refers to: a guarded pointer turns Escape into a no-op once the
    // controller is gone.
    QPointer<ZelkFloatingPanelController> self(this);
    panel_->onEscapePressed = [self] {
        if (self) {
            self->hide();
        }
    };
    // The views come and go with each showing; this scope stays and holds the keyboard focus, so a
    // view's own `focus: true` item gets it.
    focusScope_ = new QQuickItem(panel_->contentItem());
    focusScope_->setFlag(QQuickItem::ItemIsFocusScope);
    QQuickItem* root = panel_->contentItem();
    connect(root, &QQuickItem::widthChanged, this, &ZelkFloatingPanelController::layoutPanelArea);
    connect(root, &QQuickItem::heightChanged, this, &ZelkFloatingPanelController::layoutPanelArea);
    connect(panel_.get(), &QWindow::activeChanged, this, &ZelkFloatingPanelController::panelActiveChanged);
    if (shadow) {
        connect(&ZelkCompositorWatch::shared(), &ZelkCompositorWatch::runningChanged, this,
                &ZelkFloatingPanelController::updateMargins);
        updateMargins();
    }
    layoutPanelArea();
    return *panel_;
}

void ZelkFloatingPanelController::place(ZelkFloatingPanelWindow& panel, bool centeredOnActiveScreen,
                                        std::optional<ZelkRect> anchorFrame) {
    // Placement is the panel's; the window around it starts its margins further up and left.
    if (anchorFrame) {
        panel.setPosition(toPixels(anchorFrame->x) - margins_.left,
                          toPixels(anchorFrame->maxY() - size.height) - margins_.top);
        return;
    }
    if (!centeredOnActiveScreen) {
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<ZelkScreenFrames> frames;
    std::optional<std::size_t> primary;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        frames.push_back({toRect(screens[i]->geometry()), toRect(screens[i]->availableGeometry())});
        if (screens[i] == QGuiApplication::primaryScreen()) {
            primary = static_cast<std::size_t>(i);
        }
    }
    const auto chosen = ZelkPanelPlacement::chooseScreen(frames, pointerLocationProvider(), primary);
    if (!chosen) {
        return;
    }
    const ZelkPoint origin =
        ZelkPanelPlacement::centeredOrigin(frames[*chosen].visibleFrame, size.width, size.height);
    panel.setPosition(toPixels(origin.x) - margins_.left, toPixels(origin.y) - margins_.top);
}

void ZelkFloatingPanelController::show(bool centeredOnActiveScreen, std::optional<ZelkRect> anchorFrame,
                                       const ContentBuilder& content,
                                       std::optional<std::uint32_t> activationTime) {
    ZelkFloatingPanelWindow& window = ensurePanel();

    // Each showing takes the view its builder hands over: a new one replaces the last, while the
    // one already shown stays in place, and with it everything the scene built for it.
    QQuickItem* next = content ? content(engine()) : nullptr;
    if (content_.data() != next) {
        if (content_) {
            content_->setParentItem(nullptr);
            content_->setVisible(false);
            content_->deleteLater();
        }
        content_ = next;
        if (next) {
            QQuickItem* scope = focusScope_;
            next->setParentItem(scope);
            next->setSize(scope->size());
            connect(scope, &QQuickItem::widthChanged, next,
                    [scope, next] { next->setWidth(scope->width()); });
            connect(scope, &QQuickItem::heightChanged, next,
                    [scope, next] { next->setHeight(scope->height()); });
        }
    }
    focusScope_->forceActiveFocus();

    window.resize(toPixels(size.width) + margins_.left + margins_.right,
                  toPixels(size.height) + margins_.top + margins_.bottom);
    place(window, centeredOnActiveScreen, anchorFrame);
    // On a screen smaller than the panel, the panel shrinks to it rather than reach off it (a
    // real desktop's screens only: the offscreen platform's pretend screen is seen by no one).
    if (ZelkX11WindowHints::isAvailable()) {
        ZelkDesktopWindowSizing::keepInsideVisibleArea(window, toQMargins(margins_));
    }

    if (!activationTime) {
        activationTime = ZelkX11WindowHints::currentServerTime();
    }
    if (!window.isVisible()) {
        window.requestStickyAboveWhenMapped();
    }
    if (activationTime) {
        ZelkX11WindowHints::activate(window, *activationTime);
    }
    window.show();
    window.raise();
    window.requestActivate();
}

void ZelkFloatingPanelController::toggle(bool centeredOnActiveScreen, std::optional<ZelkRect> anchorFrame,
                                         const ContentBuilder& content,
                                         std::optional<std::uint32_t> activationTime) {
    if (isVisible()) {
        hide();
        return;
    }
    show(centeredOnActiveScreen, anchorFrame, content, activationTime);
}

void ZelkFloatingPanelController::hide() {
    resignCheck_.stop();
    if (panel_) {
        panel_->hide();
    }
    wasActive_ = false;
    if (onDismiss) {
        onDismiss();
    }
}

void ZelkFloatingPanelController::panelActiveChanged() {
    const bool active = panel_->isActive();
    const bool lostFocus = wasActive_ && !active;
    wasActive_ = active;
    if (active) {
        resignCheck_.stop();
        panel_->endMove();
    }
    // A loss of the focus dismisses the panel once it has stood for a moment, not at once: when a
    // keyboard grab ends (the hot key's type-ahead hands the keyboard back just as the panel is
    // mapped), the server's focus events of the grab's end pass the focus through the window
    // that had it before and straight back to the panel.
    if (lostFocus && dismissOnResignKey && panel_->isVisible() && !panel_->isMoving()) {
        resignCheck_.start();
    }
}

QRect ZelkFloatingPanelController::panelFrame() const {
    if (!panel_) {
        return {};
    }
    return panel_->geometry().marginsRemoved(toQMargins(margins_));
}

void ZelkFloatingPanelController::updateMargins() {
    if (!panel_) {
        return;
    }
    const ZelkPanelMargins next =
        shadow && ZelkCompositorWatch::shared().running() ? shadowMargins(*shadow) : ZelkPanelMargins{};
    if (next == margins_) {
        return;
    }
    // The panel stays where it stands on the screen; only the room around it changes.
    const QRect frame = panelFrame();
    margins_ = next;
    panel_->setGeometry(frame.marginsAdded(toQMargins(margins_)));
    layoutPanelArea();
}

void ZelkFloatingPanelController::layoutPanelArea() {
    if (!panel_) {
        return;
    }
    QQuickItem* root = panel_->contentItem();
    const QRectF area = QRectF(0, 0, root->width(), root->height())
                            .marginsRemoved(QMarginsF(margins_.left, margins_.top, margins_.right, margins_.bottom));
    const QRectF inside(area.topLeft(), area.size().expandedTo(QSizeF(0, 0)));
    focusScope_->setPosition(inside.topLeft());
    focusScope_->setSize(inside.size());
    if (shadowItem_ != nullptr) {
        const double extent = shadowItem_->extent();
        shadowItem_->setVisible(!margins_.isNull() && !inside.isEmpty());
        shadowItem_->setPosition(inside.topLeft() - QPointF(extent, extent));
        shadowItem_->setSize(inside.size() + QSizeF(2 * extent, 2 * extent));
    }
    // Presses in the shadow's room belong to the windows beneath: the panel's outline alone
    // takes the pointer. Without margins the window is the panel and takes it everywhere.
    if (!margins_.isNull() && !inside.isEmpty()) {
        const QPainterPath outline = ZelkContinuousCorners::roundedRect(inside, cornerRadius);
        panel_->setInputRegion(QRegion(outline.toFillPolygon().toPolygon()));
    } else {
        panel_->setInputRegion(QRegion());
    }
}

} // namespace zelk::ui
