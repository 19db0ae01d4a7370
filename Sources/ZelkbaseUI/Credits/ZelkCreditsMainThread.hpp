#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>

namespace zelk::ui {

// A view object's life as completions on other threads may hold it: made on the main thread,
// copied anywhere, read only on the main thread.
using ZelkCreditsViewGuard = std::shared_ptr<const QPointer<QObject>>;
ZelkCreditsViewGuard zelkCreditsGuard(QObject* view);

// Runs `work` on the Qt main thread through the event loop, but only while the guarded view
// still exists there. The store's completions may come from its worker threads (the test
// programs run the main executor inline), and the view that asked may be gone by then.
void zelkCreditsPostToView(const ZelkCreditsViewGuard& guard, std::function<void()> work);

} // namespace zelk::ui
