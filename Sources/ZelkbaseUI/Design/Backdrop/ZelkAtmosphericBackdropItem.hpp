#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include "ZelkbaseUI/Design/Backdrop/ZelkBackdropMotion.hpp"
#include "ZelkbaseUI/Design/Backdrop/ZelkWindowOcclusionWatcher.hpp"

class QQuickWindow;

namespace zelk::ui {

// The family's animated backdrop behind a window's content: a base gradient and four soft glows
// that drift. Each layer is drawn once per size and layout into an image; a drift step only
// moves, scales and fades those images into one small frame that the scene graph shows scaled to
// the item (one fill of the window per step under the software renderer). A motion gate stops all motion (and
// every timer) whenever the window cannot be seen or the backdrop should not move, and starts it
// afresh when that ends. It never takes mouse or key events.
class ZelkAtmosphericBackdropItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString palette READ palette WRITE setPalette NOTIFY configurationChanged)
    Q_PROPERTY(QString atmosphere READ atmosphere WRITE setAtmosphere NOTIFY configurationChanged)
    Q_PROPERTY(QString motion READ motion WRITE setMotion NOTIFY configurationChanged)
    Q_PROPERTY(double intensity READ intensity WRITE setIntensity NOTIFY configurationChanged)
    Q_PROPERTY(bool showGrain READ showGrain WRITE setShowGrain NOTIFY configurationChanged)
    Q_PROPERTY(QSizeF focalShift READ focalShift WRITE setFocalShift NOTIFY configurationChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY configurationChanged)
    Q_PROPERTY(bool screenAsleep READ screenAsleep WRITE setScreenAsleep NOTIFY screenAsleepChanged)
    Q_PROPERTY(QString bundleIdentifier READ bundleIdentifier WRITE setBundleIdentifier NOTIFY configurationChanged)
    Q_PROPERTY(QString resolvedAtmosphere READ resolvedAtmosphere NOTIFY configurationChanged)
    Q_PROPERTY(bool motionRunning READ motionRunning NOTIFY motionRunningChanged)

public:
    explicit ZelkAtmosphericBackdropItem(QQuickItem* parent = nullptr);
    ~ZelkAtmosphericBackdropItem() override;

    QString palette() const;
    void setPalette(const QString& raw);
    QString atmosphere() const;
    void setAtmosphere(const QString& raw);
    QString motion() const;
    void setMotion(const QString& raw);
    double intensity() const { return config_.intensity; }
    void setIntensity(double intensity);
    bool showGrain() const { return config_.showGrain; }
    void setShowGrain(bool show);
    QSizeF focalShift() const { return {config_.focalShiftWidth, config_.focalShiftHeight}; }
    void setFocalShift(const QSizeF& shift);
    bool reduceMotion() const { return config_.reduceMotion; }
    void setReduceMotion(bool reduce);
    // Set by the host, or told by the desktop (DPMS, the screen saver); either one stops motion.
    bool screenAsleep() const;
    void setScreenAsleep(bool asleep);
    // Empty: the running program's own identifier (its Info.plist).
    QString bundleIdentifier() const;
    void setBundleIdentifier(const QString& identifier);
    QString resolvedAtmosphere() const;
    bool motionRunning() const;

    const ZelkBackdropConfiguration& configuration() const { return config_; }
    void updateConfiguration(const ZelkBackdropConfiguration& config);
    bool shouldRunMotion() const;
    // The lobes as drawn now, in lobe order: centre in pixels, scale and opacity.
    std::array<ZelkLobeFrame, 4> lobeFrames() const { return frames_; }
    // Times the lobe layers were rebuilt, motion was attached afresh and layer images were drawn;
    // for tests.
    int rebuildCount() const { return rebuildCount_; }
    int motionStartCount() const { return motionStartCount_; }
    int imageRenderCount() const { return imageRenderCount_; }

    // The drift's step. A step costs a fill of the window under the software renderer, whatever
    // the backdrop draws (about 2.5 ms for a studio-sized window with its content held in
    // layers, so that the content is only blended over it); the lobes themselves are composed at
    // a quarter of the item's size. A step every 175 ms keeps a studio left open at about 1.5 %
    // of a core, inside the 2 % it may take.
    static constexpr int driftFrameMilliseconds = 175;

    // The ground background's clamp, for QML.
    Q_INVOKABLE static double clampedIntensity(double intensity);

    // The backdrop as the scene graph shows it, drawn with the images it uses; for tests.
    QImage composedImage() const;
    // The same, with the lobes where the drift puts them `seconds` after it starts.
    QImage composedImageAt(double seconds) const;

signals:
    void configurationChanged();
    void screenAsleepChanged();
    void motionRunningChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:

    void rebuildAppearance();
    void layoutLayers(bool forceAnimations);
    void updateAnimationPlayback();
    void advance(double seconds);
    void attachWindow(QQuickWindow* window);
    void watchOcclusion();
    void applyChanged(const ZelkBackdropConfiguration& next);
    ZelkBackgroundAtmosphere layout() const;
    void setRunning(bool running);
    void renderImages();
    void tick();
    void updateDisplayWatch();
    // At `scale` times the item's size.
    QImage compose(const std::array<ZelkLobeFrame, 4>& frames, double scale) const;
    void composeInto(QImage& image, const std::array<ZelkLobeFrame, 4>& frames) const;

    ZelkBackdropConfiguration config_;
    QString bundleIdentifier_;
    // Read lazily and once: the program's Info.plist does not change while it runs.
    mutable std::optional<std::string> mainBundleIdentifier_;
    bool screenAsleep_ = false;
    QSizeF lastLaidOutSize_{0, 0};
    QImage baseImage_;
    // The frame the scene graph shows, composed again in place at each step.
    QImage frame_;
    std::array<QImage, 4> lobeImages_;
    std::array<ZelkLobePlacement, 4> placements_{};
    std::array<ZelkOceanAnimation, 4> animations_{};
    std::array<ZelkLobeFrame, 4> frames_{};
    bool lobesBuilt_ = false;
    bool animationsAttached_ = false;
    QTimer clock_;
    QElapsedTimer motionTime_;
    bool watchingDisplay_ = false;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<ZelkWindowOcclusionWatcher> occlusion_;
    int rebuildCount_ = 0;
    int motionStartCount_ = 0;
    int imageRenderCount_ = 0;
};

} // namespace zelk::ui
