#include "ZelkoraApp/Views/Palette/FrostedSurfaceRules.hpp"

#include <algorithm>
#include <string>

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRectangleNode>

#include <X11/Xlib.h>

namespace zelkora {

QColor FrostedSurfaceRules::backdropColor(bool compositorRunning) {
    // The same dark base in both cases; only its opacity tells whether the desktop shows through.
    QColor base = QColor::fromRgbF(0.06f, 0.06f, 0.09f);
    base.setAlphaF(compositorRunning ? 0.62f : 1.0f);
    return base;
}

bool FrostedSurfaceRules::compositorRunning() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) {
        return false;
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return selection != None && XGetSelectionOwner(display, selection) != None;
}

void FrostedSurfaceRules::paint(QPainter& painter, const QRectF& bounds, double cornerRadius,
                                const std::array<QColor, 3>& stops, const QColor& backdrop) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    const double radius = std::max(0.0, std::min(cornerRadius, std::min(bounds.width(), bounds.height()) / 2));
    outline.addRoundedRect(bounds, radius, radius);
    painter.setClipPath(outline);
    painter.fillPath(outline, backdrop);

    QLinearGradient tint(bounds.topLeft(), bounds.bottomRight());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        QColor stop = stops[i];
        stop.setAlphaF(static_cast<float>(tintOpacities[i]));
        tint.setColorAt(0.5 * static_cast<double>(i), stop);
    }
    painter.fillPath(outline, tint);

    QLinearGradient sheen(QPointF(bounds.center().x(), bounds.top()),
                          QPointF(bounds.center().x(), bounds.top() + bounds.height() * sheenEnd));
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, static_cast<float>(sheenOpacity)));
    sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.fillPath(outline, sheen);
    painter.restore();
}

FrostedGlassSurfaceItem::FrostedGlassSurfaceItem(QQuickItem* parent) : ZelkRasterItem(parent) {
    connect(this, &FrostedGlassSurfaceItem::appearanceChanged, this, [this] { repaint(); });
}

void FrostedGlassSurfaceItem::paint(QPainter* painter) {
    std::array<QColor, 3> stops{QColor(0x1b, 0x10, 0x30), QColor(0x14, 0x0c, 0x26), QColor(0x0c, 0x08, 0x18)};
    for (qsizetype i = 0; i < std::min<qsizetype>(stops_.size(), 3); ++i) {
        const QColor given = stops_[i].value<QColor>();
        if (given.isValid()) {
            stops[static_cast<std::size_t>(i)] = given;
        }
    }
    FrostedSurfaceRules::paint(*painter, QRectF(0, 0, width(), height()), cornerRadius_, stops, backdropColor_);
}

RedrawBandItem::RedrawBandItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void RedrawBandItem::setPhase(double phase) {
    if (phase == phase_) {
        return;
    }
    phase_ = phase;
    Q_EMIT phaseChanged();
    update();
}

QSGNode* RedrawBandItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGRectangleNode*>(old);
    if (node == nullptr) {
        QQuickWindow* view = window();
        if (view == nullptr) {
            return nullptr;
        }
        node = view->createRectangleNode();
        // Clear: a fill of no colour leaves every pixel as it was.
        node->setColor(Qt::transparent);
    }
    node->setRect(boundingRect());
    // Dirty as a whole, so the renderer draws the band again under one rectangle.
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

} // namespace zelkora
