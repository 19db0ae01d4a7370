#include "CreditsViewHarness.hpp"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QVariant>

#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"
#include "Zelkbase/Cloud/Credits/ZelkDistributionChannel.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsBrowser.hpp"

namespace zelk::testing {

CreditsViewHarness::CreditsViewHarness()
    : manager_(std::make_shared<ZelkCreditsAccountManager>(home_.path() / "acc", std::nullopt, gateway_.base())) {
    ZelkDistributionChannel::setRuntimeOverride(std::nullopt);
    auto record = [this](const std::string& url) {
        std::lock_guard lock(openedMutex_);
        opened_.push_back(url);
    };
    manager_->setBrowserOpener([record](const std::string& url) {
        record(url);
        return true;
    });
    ui::setZelkCreditsURLOpener(record);
    store_ = std::make_unique<ZelkCreditsAccountStore>(manager_);
    account_ = std::make_unique<ui::ZelkCreditsAccountModel>(*store_);
    gateway_.reply("GET", "/v1/ai/models", {200, R"({"credit_unit_micros":1000,"providers":[],"aliases":[]})"});
    gateway_.reply("GET", "/v1/me", {200, "{}"});
}

CreditsViewHarness::~CreditsViewHarness() {
    ui::setZelkCreditsURLOpener({});
    ZelkDistributionChannel::setRuntimeOverride(std::nullopt);
    account_.reset();
    store_.reset();
}

bool CreditsViewHarness::refresh() {
    const int before = account_->revision();
    bool done = false;
    store_->refresh([&done] { done = true; });
    return processEventsUntil([&] { return done && account_->revision() > before && !account_->isRefreshing(); });
}

bool CreditsViewHarness::signIn(const std::string& profileJson) {
    gateway_.reply("GET", "/v1/me", {200, profileJson});
    if (!manager_->saveToken("hlv_test-token")) {
        return false;
    }
    return refresh() && account_->isSignedIn();
}

std::vector<GatewayFake::Recorded> CreditsViewHarness::requestsTo(const std::string& method,
                                                                  const std::string& path) const {
    std::vector<GatewayFake::Recorded> out;
    for (const auto& request : gateway_.requests()) {
        if (request.method == method && request.path == path) {
            out.push_back(request);
        }
    }
    return out;
}

std::size_t CreditsViewHarness::requests(const std::string& method, const std::string& path) const {
    return requestsTo(method, path).size();
}

std::vector<std::string> CreditsViewHarness::openedURLs() const {
    std::lock_guard lock(openedMutex_);
    return opened_;
}

std::unique_ptr<QmlScene> CreditsViewHarness::show(const QString& qml, QSize size) {
    return std::make_unique<QmlScene>(qml, size, QVariantMap{{QStringLiteral("account"),
                                                              QVariant::fromValue(account_.get())}});
}

namespace {

void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
    if (item->objectName() == objectName) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, objectName, found);
    }
}

} // namespace

QList<QQuickItem*> findItems(QmlScene& scene, const QString& objectName) {
    QList<QQuickItem*> found;
    // The window's visual tree: it also holds what repeaters and loaders made and the popups'
    // overlay.
    collect(scene.view().contentItem(), objectName, found);
    return found;
}

QQuickItem* findItem(QmlScene& scene, const QString& objectName) {
    const auto found = findItems(scene, objectName);
    return found.isEmpty() ? nullptr : found.front();
}

void click(QmlScene& scene, QQuickItem* item) {
    if (item == nullptr) {
        return;
    }
    // Lay the scene out first, so the item is where a person would see it.
    scene.grab();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&scene.view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

bool isShown(QQuickItem* item) {
    return item != nullptr && item->isVisible();
}

} // namespace zelk::testing
