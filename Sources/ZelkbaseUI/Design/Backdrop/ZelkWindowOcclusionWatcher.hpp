#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWindow;

namespace zelk::ui {

// Tells whether an X11 window is fully covered by other windows. Qt reports a covered window as
// still exposed, so without this a backdrop behind another window would keep drifting. The X
// server's visibility events say it; under a compositor the window never counts as covered, as
// its contents are still drawn. On other platforms the window is never reported covered.
class ZelkWindowOcclusionWatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit ZelkWindowOcclusionWatcher(QWindow& window);
    ~ZelkWindowOcclusionWatcher() override;

    bool fullyObscured() const { return obscured_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void obscuredChanged();

private:
    QPointer<QWindow> window_;
    unsigned long windowId_ = 0;
    bool active_ = false;
    bool obscured_ = false;
};

} // namespace zelk::ui
