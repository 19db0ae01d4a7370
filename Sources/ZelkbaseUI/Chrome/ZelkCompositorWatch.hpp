#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWindow;

namespace zelk::ui {

// Whether a compositing manager runs on the X screen (it owns the _NET_WM_CM_S<n> selection),
// followed as compositors start and stop through the X server's selection-owner events. Off X11
// no compositor is ever reported.
class ZelkCompositorWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static ZelkCompositorWatch& shared();
    ~ZelkCompositorWatch() override;

    bool running() const { return running_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void runningChanged(bool running);

private:
    ZelkCompositorWatch();
    void refresh();

    unsigned long selection_ = 0;
    int fixesEventBase_ = -1;
    bool running_ = false;
};

// Shapes a frameless window to its rounded outline while no compositor runs (the X Shape
// extension, through the window's mask), so that the corners outside the outline show the
// desktop rather than black squares; with a compositor a translucent window's own transparency
// does it and the mask is cleared (an opaque window keeps it). It follows the window's size and
// the compositor's comings and goings.
class ZelkRoundedWindowShape final : public QObject {
    Q_OBJECT
public:
    enum class Composited { clearMask, keepMask };
    ZelkRoundedWindowShape(QWindow& window, double cornerRadius, Composited composited = Composited::clearMask);

    void setCornerRadius(double radius);
    bool shaped() const { return shaped_; }

private:
    void apply();

    QPointer<QWindow> window_;
    double cornerRadius_ = 0;
    Composited composited_ = Composited::clearMask;
    bool shaped_ = false;
};

} // namespace zelk::ui
