#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphericBackdropItem.hpp"

#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "ZelkbaseUI/Design/Backdrop/ZelkDesktopMotionSignals.hpp"

namespace zelk::ui {
namespace {


// Each drift step is composed at this fraction of the item's size and shown scaled up: the
// glows are hundreds of pixels wide and the base a plain ramp, so neighbouring pixels of the
// scaled frame differ by about a level, and the software renderer fills the window once per step
// rather than once per layer.
constexpr double frameScale = 1.0 / 4.0;

QMatrix4x4 lobeMatrix(const ZelkLobeFrame& frame) {
    QMatrix4x4 matrix;
    matrix.translate(float(frame.position.x), float(frame.position.y));
    matrix.scale(float(frame.scaleX), float(frame.scaleY));
    return matrix;
}

QColor toQColor(const ZelkRGBA& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)); }

// A lobe at the size it is composed at, so that a drift step never scales it by more than its own
// breathing.
QImage renderLobe(std::uint32_t hex, double opacity, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Stretched over the whole image: a circle on a square box, an ellipse on any other.
    QRadialGradient gradient(QPointF(0.5, 0.5), 0.5);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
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

ZelkAtmosphericBackdropItem::ZelkAtmosphericBackdropItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    // The lobes reach past the edges.
    setClip(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    setActiveFocusOnTab(false);
    clock_.setInterval(driftFrameMilliseconds);
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, &ZelkAtmosphericBackdropItem::tick);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { updateAnimationPlayback(); });
    connect(&ZelkDesktopMotionSignals::shared(), &ZelkDesktopMotionSignals::changed, this, [this] {
        emit screenAsleepChanged();
        updateAnimationPlayback();
    });
    rebuildAppearance();
    // Built with a parent already in a window, the scene change happened inside the base class's
    // constructor, where this class's itemChange could not see it.
    if (window() != nullptr) {
        attachWindow(window());
    }
}

ZelkAtmosphericBackdropItem::~ZelkAtmosphericBackdropItem() {
    clock_.stop();
    if (watchingDisplay_) {
        ZelkDesktopMotionSignals::shared().removeDisplayWatcher();
    }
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

bool ZelkAtmosphericBackdropItem::screenAsleep() const {
    return screenAsleep_ || ZelkDesktopMotionSignals::shared().screensAsleep();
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

bool ZelkAtmosphericBackdropItem::motionRunning() const { return clock_.isActive(); }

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
    const auto& desktop = ZelkDesktopMotionSignals::shared();
    in.reduceMotion = config_.reduceMotion || desktop.reduceMotion();
    in.screenAsleep = screenAsleep();
    const auto state = QGuiApplication::applicationState();
    in.applicationHidden = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
    in.lowPowerMode = desktop.powerSaver();
    const QQuickWindow* w = window();
    in.inWindow = w != nullptr && isVisible();
    in.windowVisible = w != nullptr && w->isVisible();
    in.windowMinimized = w != nullptr && (w->visibility() == QWindow::Minimized || (w->windowStates() & Qt::WindowMinimized));
    in.windowExposed = w != nullptr && w->isExposed() && !(occlusion_ && occlusion_->fullyObscured());
    return zelk::shouldRunMotion(in);
}

void ZelkAtmosphericBackdropItem::rebuildAppearance() {
    lobesBuilt_ = true;
    ++rebuildCount_;
    renderImages();
}

void ZelkAtmosphericBackdropItem::renderImages() {
    const double w = width();
    const double h = height();
    if (!(w > 1 && h > 1)) {
        return;
    }
    const auto palette = config_.palette.atmospherePalette();
    const auto lobes = ZelkAtmosphereComposer::lobes(layout());
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        const auto box = placeLobe(lobes[i], w, h, 0, 0);
        const QSize size(std::max(2, int(std::ceil(box.width * frameScale))), std::max(2, int(std::ceil(box.height * frameScale))));
        lobeImages_[i] = renderLobe(lobes[i].role.hex(palette), lobeOpacity(lobes[i], config_.intensity), size);
    }
    const auto canvas = ZelkAtmosphereComposer::baseCanvas(layout());
    const auto stops = ZelkAtmosphereComposer::baseStops(canvas, palette);
    // At the size the frame is composed at, so that a step copies it rather than samples it.
    const double bw = std::max(1.0, std::ceil(w * frameScale));
    const double bh = std::max(1.0, std::ceil(h * frameScale));
    baseImage_ = QImage(QSize(int(bw), int(bh)), QImage::Format_RGB32);
    QPainter painter(&baseImage_);
    QLinearGradient base(QPointF(canvas.startPoint.x * bw, canvas.startPoint.y * bh),
                         QPointF(canvas.endPoint.x * bw, canvas.endPoint.y * bh));
    for (const auto& stop : stops) {
        base.setColorAt(stop.location, toQColor(stop.color));
    }
    painter.fillRect(baseImage_.rect(), base);
    painter.end();
    ++imageRenderCount_;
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
            motionTime_.start();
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
    updateDisplayWatch();
}

void ZelkAtmosphericBackdropItem::updateDisplayWatch() {
    // The screens' power state is looked at while the lobes drift, and while it is what holds
    // them still, so that they start again when the screens wake.
    auto& desktop = ZelkDesktopMotionSignals::shared();
    const bool want = motionRunning() || (desktop.screensAsleep() && window_ && window_->isVisible());
    if (want != watchingDisplay_) {
        watchingDisplay_ = want;
        if (want) {
            desktop.addDisplayWatcher();
        } else {
            desktop.removeDisplayWatcher();
        }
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
    updateDisplayWatch();
    if (animationsAttached_ || motionRunning()) {
        animationsAttached_ = false;
        setRunning(false);
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            frames_[i] = {placements_[i].position, 1, 1, 1};
        }
        QQuickItem::update();
    }
}

void ZelkAtmosphericBackdropItem::tick() { advance(static_cast<double>(motionTime_.elapsed()) / 1000.0); }

void ZelkAtmosphericBackdropItem::advance(double seconds) {
    if (!animationsAttached_) {
        return;
    }
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = sampleOcean(animations_[i], seconds);
    }
    QQuickItem::update();
}

QSGNode* ZelkAtmosphericBackdropItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (baseImage_.isNull() || !lobesBuilt_ || window() == nullptr) {
        delete node;
        return nullptr;
    }
    if (node == nullptr) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Nearest);
    }
    const QSize size(std::max(1, int(std::ceil(width() * frameScale))), std::max(1, int(std::ceil(height() * frameScale))));
    if (frame_.size() != size) {
        frame_ = QImage(size, QImage::Format_RGB32);
    }
    composeInto(frame_, frames_);
    node->setTexture(window()->createTextureFromImage(frame_));
    node->setRect(QRectF(0, 0, width(), height()));
    return node;
}

QImage ZelkAtmosphericBackdropItem::composedImage() const { return compose(frames_, 1); }

QImage ZelkAtmosphericBackdropItem::composedImageAt(double seconds) const {
    const auto lobes = ZelkAtmosphereComposer::lobes(layout());
    std::array<ZelkLobeFrame, 4> frames{};
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        frames[i] = sampleOcean(
            oceanAnimation(placements_[i].position, width(), height(), lobes[i], static_cast<std::int64_t>(i)), seconds);
    }
    return compose(frames, 1);
}

QImage ZelkAtmosphericBackdropItem::compose(const std::array<ZelkLobeFrame, 4>& frames, double scale) const {
    if (baseImage_.isNull()) {
        return {};
    }
    const QSize size(std::max(1, int(std::ceil(width() * scale))), std::max(1, int(std::ceil(height() * scale))));
    QImage image(size, QImage::Format_RGB32);
    composeInto(image, frames);
    return image;
}

void ZelkAtmosphericBackdropItem::composeInto(QImage& image, const std::array<ZelkLobeFrame, 4>& frames) const {
    QPainter painter(&image);
    // Sampled without filtering: every layer is a smooth ramp, so the nearest sample differs from
    // a filtered one by less than a level, at a fraction of the cost.
    painter.scale(double(image.width()) / width(), double(image.height()) / height());
    painter.drawImage(QRectF(0, 0, width(), height()), baseImage_);
    const QTransform toImage = painter.transform();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& box = placements_[i];
        painter.save();
        painter.setOpacity(frames[i].opacity);
        painter.setTransform(lobeMatrix(frames[i]).toTransform() * toImage);
        painter.drawImage(QRectF(-box.width / 2, -box.height / 2, box.width, box.height), lobeImages_[i]);
        painter.restore();
    }
}

void ZelkAtmosphericBackdropItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    const double w = newGeometry.width();
    const double h = newGeometry.height();
    if (w > 1 && h > 1 && needsRelayout(lastLaidOutSize_.width(), lastLaidOutSize_.height(), w, h)) {
        lastLaidOutSize_ = QSizeF(w, h);
        renderImages();
        layoutLayers(true);
        updateAnimationPlayback();
    }
}

void ZelkAtmosphericBackdropItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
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
            if (baseImage_.isNull()) {
                renderImages();
            }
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
    return QQuickItem::eventFilter(watched, event);
}

} // namespace zelk::ui
