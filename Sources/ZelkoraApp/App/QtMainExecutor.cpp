#include "ZelkoraApp/App/QtMainExecutor.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>
#include <utility>

namespace zelkora {

QtMainExecutor::QtMainExecutor(QObject* context)
    : context_(context != nullptr ? context : QCoreApplication::instance()) {}

void QtMainExecutor::post(std::function<void()> work) {
    // QPointer is read from other threads here; the context lives as long as the application,
    // and a context that is already gone only means the work is dropped.
    QObject* context = context_.data();
    if (context == nullptr || !work) {
        return;
    }
    QMetaObject::invokeMethod(
        context, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
}

void QtMainExecutor::install() {
    zelk::platform::setMainExecutor(std::make_shared<QtMainExecutor>());
}

} // namespace zelkora
