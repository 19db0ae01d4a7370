#pragma once

#include <QObject>
#include <QPointer>

#include "ZelkPlatform/Base/MainExecutor.hpp"

namespace zelkora {

// Runs "main thread" work in the Qt event loop: post() may be called from any thread and queues
// the work behind the events already waiting. Work posted after the executor's context object is
// gone (the application is shutting down) is dropped rather than run on a dead loop.
class QtMainExecutor final : public zelk::platform::MainExecutor {
  public:
    // Posts into the thread of `context` (the application object by default).
    explicit QtMainExecutor(QObject* context = nullptr);

    void post(std::function<void()> work) override;

    // Installs a QtMainExecutor over the application object as the process-wide executor.
    static void install();

  private:
    QPointer<QObject> context_;
};

} // namespace zelkora
