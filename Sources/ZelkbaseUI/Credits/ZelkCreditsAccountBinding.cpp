#include "ZelkbaseUI/Credits/ZelkCreditsAccountBinding.hpp"

#include <utility>

namespace zelk::ui {

ZelkCreditsAccountBinding::~ZelkCreditsAccountBinding() { release(); }

void ZelkCreditsAccountBinding::release() {
    QObject::disconnect(changed_);
    QObject::disconnect(gone_);
}

bool ZelkCreditsAccountBinding::rebind(QObject* owner, ZelkCreditsAccountModel* account,
                                       std::function<void()> gone, std::function<void()> changed) {
    if (account_ == account) {
        return false;
    }
    release();
    account_ = account;
    if (account_) {
        gone_ = QObject::connect(account_, &QObject::destroyed, owner, [this, gone = std::move(gone)] {
            account_ = nullptr;
            gone();
        });
        changed_ = QObject::connect(account_, &ZelkCreditsAccountModel::changed, owner, std::move(changed));
    }
    return true;
}

} // namespace zelk::ui
