#include "ZelkbaseUI/Credits/ZelkCreditsMainThread.hpp"

#include <QCoreApplication>
#include <QMetaObject>

namespace zelk::ui {

ZelkCreditsViewGuard zelkCreditsGuard(QObject* view) {
    return std::make_shared<const QPointer<QObject>>(view);
}

void zelkCreditsPostToView(const ZelkCreditsViewGuard& guard, std::function<void()> work) {
    // The application object outlives every view, so the call is queued on it and the guard is
    // checked on the main thread only.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, work = std::move(work)] {
            if (*guard) {
                work();
            }
        },
        Qt::QueuedConnection);
}

} // namespace zelk::ui
