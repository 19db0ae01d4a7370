#pragma once

#include <array>

#include <QColor>
#include <QQuickItem>
#include <QVariantList>

#include "ZelkbaseUI/Design/ZelkRasterItem.hpp"

class QPainter;
class QRectF;

namespace zelkora {

// The palette's frosted surface. X11 has no live blur of what lies behind a window, so the
// backdrop layer is a dark glass fill: translucent while a compositor blends the window, opaque
// without one (the window's clear colour would otherwise come out black). The tint and the sheen
// above it are the same in both cases.
struct FrostedSurfaceRules {
    // The tint's opacity at its top-left, middle and bottom-right stops.
    static constexpr std::array<double, 3> tintOpacities{0.45, 0.42, 0.56};
    // The sheen: white at this opacity at the top edge, clear from this fraction of the height.
    static constexpr double sheenOpacity = 0.06;
    static constexpr double sheenEnd = 0.35;

    static QColor backdropColor(bool compositorRunning);
    // A compositing manager owns the screen's _NET_WM_CM_S<n> selection; false off X11.
    static bool compositorRunning();

    // Paints the whole surface into `bounds`: fill, diagonal tint and sheen inside one rounded
    // outline of `cornerRadius` (0 gives square corners); nothing is drawn outside it.
    static void paint(QPainter& painter, const QRectF& bounds, double cornerRadius,
                      const std::array<QColor, 3>& stops, const QColor& backdrop);
};

// The surface as a QML item ("FrostedGlassSurface" in Zelkora.Palette).
class FrostedGlassSurfaceItem : public zelk::ui::ZelkRasterItem {
    Q_OBJECT
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius_ NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantList stops MEMBER stops_ NOTIFY appearanceChanged)
    Q_PROPERTY(QColor backdropColor MEMBER backdropColor_ NOTIFY appearanceChanged)
  public:
    explicit FrostedGlassSurfaceItem(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

  Q_SIGNALS:
    void appearanceChanged();

  private:
    double cornerRadius_ = 20;
    QVariantList stops_;
    QColor backdropColor_ = FrostedSurfaceRules::backdropColor(false);
};

// A band of the palette that is drawn again whole at every frame in which `phase` changes
// ("RedrawBand" in Zelkora.Palette); it draws nothing itself. While the filter bar folds in or out,
// the bar and every row below it move, and the software renderer joins their rectangles into a
// region of well over a hundred pieces, then cuts, clips and clears along all of them at every
// frame: that bookkeeping costs more than drawing the band whole, under one rectangle. The
// calculator card's frames are left alone: the rows they move cover less of the band, and drawing
// it whole made them dearer.
class RedrawBandItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY phaseChanged)
  public:
    explicit RedrawBandItem(QQuickItem* parent = nullptr);
    double phase() const { return phase_; }
    void setPhase(double phase);

  Q_SIGNALS:
    void phaseChanged();

  protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

  private:
    double phase_ = 0;
};

} // namespace zelkora
