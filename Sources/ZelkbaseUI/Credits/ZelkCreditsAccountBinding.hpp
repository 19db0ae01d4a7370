#pragma once

#include <functional>

#include <QMetaObject>
#include <QObject>

#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"

namespace zelk::ui {

// The account a credits UI state watches, set from QML: not owned, cleared when the account
// object goes first. Every state binds it the same way, so a change of account or of its data
// reaches the view exactly once.
class ZelkCreditsAccountBinding {
  public:
    ZelkCreditsAccountBinding() = default;
    ZelkCreditsAccountBinding(const ZelkCreditsAccountBinding&) = delete;
    ZelkCreditsAccountBinding& operator=(const ZelkCreditsAccountBinding&) = delete;
    ~ZelkCreditsAccountBinding();

    ZelkCreditsAccountModel* get() const { return account_; }
    ZelkCreditsAccountModel* operator->() const { return account_; }
    explicit operator bool() const { return account_ != nullptr; }

    // Watches `account` for `owner`: its data changes emit `changed`, its end clears the binding
    // and emits `accountChanged`. Binding another account emits both; binding the same one
    // does nothing.
    template <typename Owner>
    void bind(Owner* owner, ZelkCreditsAccountModel* account, void (Owner::*accountChanged)(),
              void (Owner::*changed)()) {
        if (!rebind(
                owner, account, [owner, accountChanged] { Q_EMIT(owner->*accountChanged)(); },
                [owner, changed] { Q_EMIT(owner->*changed)(); })) {
            return;
        }
        Q_EMIT(owner->*accountChanged)();
        Q_EMIT(owner->*changed)();
    }

  private:
    bool rebind(QObject* owner, ZelkCreditsAccountModel* account, std::function<void()> gone,
                std::function<void()> changed);
    void release();

    ZelkCreditsAccountModel* account_ = nullptr;
    QMetaObject::Connection gone_;
    QMetaObject::Connection changed_;
};

} // namespace zelk::ui
