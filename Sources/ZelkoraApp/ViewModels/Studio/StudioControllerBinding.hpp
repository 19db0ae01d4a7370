#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

namespace zelkora {

class LaunchController;

// The controller a studio page's model reads, set from QML as a plain object: not owned, and
// forgotten when the controller goes first. The model's own connections to it are kept here, so
// that binding another controller or none drops every one of them.
class StudioControllerBinding {
  public:
    StudioControllerBinding() = default;
    StudioControllerBinding(const StudioControllerBinding&) = delete;
    StudioControllerBinding& operator=(const StudioControllerBinding&) = delete;
    ~StudioControllerBinding();

    LaunchController* get() const { return controller_; }
    LaunchController* operator->() const { return controller_; }
    LaunchController& operator*() const { return *controller_; }
    explicit operator bool() const { return controller_ != nullptr; }

    // Binds the controller behind `object` (none when it is not a controller) for `owner` and
    // drops the connections to the previous one. False, with nothing changed, when that
    // controller is bound already.
    bool rebind(QObject* owner, QObject* object);
    // A connection to the bound controller, dropped with it.
    void keep(QMetaObject::Connection connection) { connections_ << connection; }

  private:
    void release();

    LaunchController* controller_ = nullptr;
    QList<QMetaObject::Connection> connections_;
};

} // namespace zelkora
