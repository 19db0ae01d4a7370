#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphericBackdropItem.hpp"

#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"

namespace zelk::ui {
namespace {

// Glows are soft, so a modest square image scaled to each lobe's box looks the same as a full
// resolution one and keeps every frame cheap under the software renderer.
constexpr int lobeImageSize = 256;

QColor toQColor(const ZelkRGBA& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)); }

QImage renderLobe(std::uint32_t hex, double opacity) {
    QImage image(lobeImageSize, lobeImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = lobeImageSize / 2.0;
    QRadialGradient gradient(QPointF(half, half), half);
    const auto colors = ZelkRetinaGradientFactory::radialColors(hex, opacity);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        gradient.setColorAt(ZelkRetinaGradientFactory::radialLocations[i], toQColor(colors[i]));
    }
    // Beyond the rim the last colour (transparent) holds, as a radial layer does.
    gradient.setSpread(QGradient::PadSpread);
    p.fillRect(image.rect(), gradient);
    return image;
}

std::optional<std::string> readMainBundleIdentifier() {
    const auto info = ZelkBundle::main().infoDictionary();
    if (!info || !info->is_object()) {
        return std::nullopt;
    }
    return json::optionalString(*info, "CFBundleIdentifier");
}

} // namespace

ZelkBackdropClock::ZelkBackdropClock(ZelkAtmosphericBackdropItem& owner) : owner_(owner) {}

void ZelkBackdropClock::updateCurrentTime(int currentTime) { owner_.advance(currentTime / 1000.0); }

ZelkAtmosphericBackdropItem::ZelkAtmosphericBackdropItem(QQuickItem* parent)
    : QQuickPaintedItem(parent), clock_(*this) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setActiveFocusOnTab(false);
    setOpaquePainting(true);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { updateAnimationPlayback(); });
    rebuildAppearance();
    // Built with a parent already in a window, the scene change happened inside the base class's
    // constructor, where this class's itemChange could not see it.
    if (window() != nullptr) {
        attachWindow(window());
    }
}

ZelkAtmosphericBackdropItem::~ZelkAtmosphericBackdropItem() {
    clock_.stop();
    if (window_) {
        window_->removeEventFilter(this);
    }
}

QString ZelkAtmosphericBackdropItem::palette() const { return QString::fromUtf8(config_.palette.rawValue()); }

void ZelkAtmosphericBackdropItem::setPalette(const QString& raw) {
    // An unknown name keeps the current palette: a typo in QML must not blank the window.
    if (const auto palette = ZelkProductPalette::fromRawValue(raw.toStdString())) {
        auto next = config_;
        next.palette = *palette;
        applyChanged(next);
    }
}

QString ZelkAtmosphericBackdropItem::atmosphere() const { return QString::fromUtf8(config_.atmosphere.rawValue()); }

void ZelkAtmosphericBackdropItem::setAtmosphere(const QString& raw) {
    if (const auto atmosphere = ZelkBackgroundAtmosphere::fromRawValue(raw.toStdString())) {
        auto next = config_;
        next.atmosphere = *atmosphere;
        applyChanged(next);
    }
}

QString ZelkAtmosphericBackdropItem::motion() const { return QString::fromUtf8(config_.motion.rawValue()); }

void ZelkAtmosphericBackdropItem::setMotion(const QString& raw) {
    if (const auto motion = ZelkBackgroundMotion::fromRawValue(raw.toStdString())) {
        auto next = config_;
        next.motion = *motion;
        applyChanged(next);
    }
}

void ZelkAtmosphericBackdropItem::setIntensity(double intensity) {
    auto next = config_;
    next.intensity = std::isfinite(intensity) ? intensity : 0.0;
    applyChanged(next);
}

void ZelkAtmosphericBackdropItem::setShowGrain(bool show) {
    auto next = config_;
    next.showGrain = show;
    applyChanged(next);
}

void ZelkAtmosphericBackdropItem::setFocalShift(const QSizeF& shift) {
    auto next = config_;
    next.focalShiftWidth = shift.width();
    next.focalShiftHeight = shift.height();
    applyChanged(next);
}

void ZelkAtmosphericBackdropItem::setReduceMotion(bool reduce) {
    auto next = config_;
    next.reduceMotion = reduce;
    applyChanged(next);
}

void ZelkAtmosphericBackdropItem::setScreenAsleep(bool asleep) {
    if (asleep == screenAsleep_) {
        return;
    }
    screenAsleep_ = asleep;
    emit screenAsleepChanged();
    updateAnimationPlayback();
}

QString ZelkAtmosphericBackdropItem::bundleIdentifier() const { return bundleIdentifier_; }

void ZelkAtmosphericBackdropItem::setBundleIdentifier(const QString& identifier) {
    if (identifier == bundleIdentifier_) {
        return;
    }
    const auto before = layout();
    bundleIdentifier_ = identifier;
    if (layout() != before) {
        rebuildAppearance();
        layoutLayers(true);
        updateAnimationPlayback();
    }
    emit configurationChanged();
}

QString ZelkAtmosphericBackdropItem::resolvedAtmosphere() const { return QString::fromUtf8(layout().rawValue()); }

bool ZelkAtmosphericBackdropItem::motionRunning() const { return clock_.state() == QAbstractAnimation::Running; }

double ZelkAtmosphericBackdropItem::clampedIntensity(double intensity) { return clampedGroundIntensity(intensity); }

ZelkBackgroundAtmosphere ZelkAtmosphericBackdropItem::layout() const {
    if (!bundleIdentifier_.isEmpty()) {
        const std::string identifier = bundleIdentifier_.toStdString();
        return resolved(config_.atmosphere, config_.palette, identifier);
    }
    if (!mainBundleIdentifier_) {
        mainBundleIdentifier_ = readMainBundleIdentifier().value_or("");
    }
    if (mainBundleIdentifier_->empty()) {
        return resolved(config_.atmosphere, config_.palette, std::nullopt);
    }
    return resolved(config_.atmosphere, config_.palette, *mainBundleIdentifier_);
}

void ZelkAtmosphericBackdropItem::updateConfiguration(const ZelkBackdropConfiguration& config) { applyChanged(config); }

void ZelkAtmosphericBackdropItem::applyChanged(const ZelkBackdropConfiguration& next) {
    const auto change = classifyChange(config_, next);
    if (change == ZelkBackdropChange::none) {
        return;
    }
    config_ = next;
    switch (change) {
    case ZelkBackdropChange::rebuildLayers:
        rebuildAppearance();
        layoutLayers(true);
        updateAnimationPlayback();
        break;
    case ZelkBackdropChange::relayout:
        layoutLayers(true);
        updateAnimationPlayback();
        break;
    case ZelkBackdropChange::playbackOnly:
    case ZelkBackdropChange::none:
        updateAnimationPlayback();
        break;
    }
    emit configurationChanged();
}

bool ZelkAtmosphericBackdropItem::shouldRunMotion() const {
    ZelkMotionGateInputs in;
    in.motion = config_.motion;
    in.reduceMotion = config_.reduceMotion;
    in.screenAsleep = screenAsleep_;
    const auto state = QGuiApplication::applicationState();
    in.applicationHidden = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
    // Linux has no Low Power Mode the view could read.
    in.lowPowerMode = false;
    const QQuickWindow* w = window();
    in.inWindow = w != nullptr && isVisible();
    in.windowVisible = w != nullptr && w->isVisible();
    in.windowMinimized = w != nullptr && (w->visibility() == QWindow::Minimized || (w->windowStates() & Qt::WindowMinimized));
    in.windowExposed = w != nullptr && w->isExposed() && !(occlusion_ && occlusion_->fullyObscured());
    return zelk::shouldRunMotion(in);
}

void ZelkAtmosphericBackdropItem::rebuildAppearance() {
    const auto palette = config_.palette.atmospherePalette();
    const auto lobes = ZelkAtmosphereComposer::lobes(layout());
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        lobeImages_[i] = renderLobe(lobes[i].role.hex(palette), lobeOpacity(lobes[i], config_.intensity));
    }
    lobesBuilt_ = true;
    ++rebuildCount_;
    QQuickItem::update();
}

void ZelkAtmosphericBackdropItem::layoutLayers(bool forceAnimations) {
    const double w = width();
    const double h = height();
    if (!(w > 1 && h > 1)) {
        return;
    }
    const auto lobes = ZelkAtmosphereComposer::lobes(layout());
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        placements_[i] = placeLobe(lobes[i], w, h, config_.focalShiftWidth, config_.focalShiftHeight);
        frames_[i] = {placements_[i].position, 1, 1, 1};
    }
    if (forceAnimations) {
        // Motion starts afresh from the new rest positions, or not at all.
        clock_.stop();
        animationsAttached_ = false;
        if (shouldRunMotion()) {
            for (std::size_t i = 0; i < lobes.size(); ++i) {
                animations_[i] = oceanAnimation(placements_[i].position, w, h, lobes[i], static_cast<std::int64_t>(i));
            }
            animationsAttached_ = true;
            ++motionStartCount_;
            advance(0);
            setRunning(true);
        } else {
            setRunning(false);
        }
    }
    QQuickItem::update();
}

void ZelkAtmosphericBackdropItem::setRunning(bool running) {
    const bool was = motionRunning();
    if (running) {
        clock_.start();
    } else {
        clock_.stop();
    }
    if (was != motionRunning()) {
        emit motionRunningChanged();
    }
}

void ZelkAtmosphericBackdropItem::updateAnimationPlayback() {
    const bool open = shouldRunMotion();
    if (!(width() > 1 && height() > 1)) {
        return;
    }
    if (open) {
        if (!animationsAttached_) {
            layoutLayers(true);
        }
        return;
    }
    if (animationsAttached_ || motionRunning()) {
        animationsAttached_ = false;
        setRunning(false);
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            frames_[i] = {placements_[i].position, 1, 1, 1};
        }
        QQuickItem::update();
    }
}

void ZelkAtmosphericBackdropItem::advance(double seconds) {
    if (!animationsAttached_) {
        return;
    }
    // The lobes cross a window in seconds, not frames: 30 repaints a second look as smooth as 60
    // and halve what the software renderer spends on the backdrop.
    constexpr double minimumFrameInterval = 1.0 / 30.0 - 0.002;
    if (seconds > 0 && seconds - lastFrameTime_ < minimumFrameInterval && seconds >= lastFrameTime_) {
        return;
    }
    lastFrameTime_ = seconds;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = sampleOcean(animations_[i], seconds);
    }
    QQuickItem::update();
}

void ZelkAtmosphericBackdropItem::paint(QPainter* painter) {
    const double w = width();
    const double h = height();
    const auto canvas = ZelkAtmosphereComposer::baseCanvas(layout());
    const auto stops = ZelkAtmosphereComposer::baseStops(canvas, config_.palette.atmospherePalette());
    QLinearGradient base(QPointF(canvas.startPoint.x * w, canvas.startPoint.y * h),
                         QPointF(canvas.endPoint.x * w, canvas.endPoint.y * h));
    for (const auto& stop : stops) {
        base.setColorAt(stop.location, toQColor(stop.color));
    }
    painter->fillRect(QRectF(0, 0, w, h), base);
    if (!lobesBuilt_ || !(w > 1 && h > 1)) {
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const auto& frame = frames_[i];
        const auto& box = placements_[i];
        painter->save();
        painter->setOpacity(frame.opacity);
        painter->translate(frame.position.x, frame.position.y);
        painter->scale(frame.scaleX, frame.scaleY);
        painter->drawImage(QRectF(-box.width / 2, -box.height / 2, box.width, box.height), lobeImages_[i]);
        painter->restore();
    }
}

void ZelkAtmosphericBackdropItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    const double w = newGeometry.width();
    const double h = newGeometry.height();
    if (w > 1 && h > 1 && needsRelayout(lastLaidOutSize_.width(), lastLaidOutSize_.height(), w, h)) {
        lastLaidOutSize_ = QSizeF(w, h);
        layoutLayers(true);
        updateAnimationPlayback();
    }
}

void ZelkAtmosphericBackdropItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        attachWindow(value.window);
    } else if (change == ItemVisibleHasChanged) {
        updateAnimationPlayback();
    }
}

void ZelkAtmosphericBackdropItem::attachWindow(QQuickWindow* window) {
    if (window_) {
        window_->removeEventFilter(this);
        disconnect(window_, nullptr, this, nullptr);
    }
    occlusion_.reset();
    window_ = window;
    if (window) {
        window->installEventFilter(this);
        if (window->handle() != nullptr) {
            watchOcclusion();
        }
        connect(window, &QWindow::visibleChanged, this, [this] { updateAnimationPlayback(); });
        connect(window, &QWindow::visibilityChanged, this, [this] { updateAnimationPlayback(); });
        connect(window, &QWindow::windowStateChanged, this, [this] { updateAnimationPlayback(); });
        connect(window, &QWindow::activeChanged, this, [this] { updateAnimationPlayback(); });
        if (width() > 1 && height() > 1) {
            lastLaidOutSize_ = size();
            layoutLayers(true);
        }
    }
    updateAnimationPlayback();
}

void ZelkAtmosphericBackdropItem::watchOcclusion() {
    if (!window_ || window_->handle() == nullptr) {
        return;
    }
    occlusion_ = std::make_unique<ZelkWindowOcclusionWatcher>(*window_);
    connect(occlusion_.get(), &ZelkWindowOcclusionWatcher::obscuredChanged, this, [this] { updateAnimationPlayback(); });
}

bool ZelkAtmosphericBackdropItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::PlatformSurface && !occlusion_) {
            watchOcclusion();
        }
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            // The window's own state is updated before its filters see the event, except for
            // exposure, which it records only after handling it: re-check once the event is done.
            QMetaObject::invokeMethod(this, [this] { updateAnimationPlayback(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QQuickPaintedItem::eventFilter(watched, event);
}

} // namespace zelk::ui
