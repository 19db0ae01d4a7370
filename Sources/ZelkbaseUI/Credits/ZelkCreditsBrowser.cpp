#include "ZelkbaseUI/Credits/ZelkCreditsBrowser.hpp"

#include <mutex>

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "ZelkbaseUI/Credits/ZelkCreditsViewInput.hpp"

namespace zelk::ui {
namespace {

std::mutex& openerMutex() {
    static std::mutex mutex;
    return mutex;
}

ZelkCreditsURLOpener& openerSlot() {
    static ZelkCreditsURLOpener opener;
    return opener;
}

} // namespace

void setZelkCreditsURLOpener(ZelkCreditsURLOpener opener) {
    std::lock_guard lock(openerMutex());
    openerSlot() = std::move(opener);
}

bool zelkCreditsOpenServerURL(const std::string& url) {
    if (!zelkCreditsIsOpenableServerURL(url)) {
        return false;
    }
    ZelkCreditsURLOpener opener;
    {
        std::lock_guard lock(openerMutex());
        opener = openerSlot();
    }
    if (opener) {
        opener(url);
    } else {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    }
    return true;
}

} // namespace zelk::ui
