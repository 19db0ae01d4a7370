#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QList>
#include <QSize>
#include <QString>

#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/Credits/GatewayFake.hpp"
#include "ZelkbaseUI/QmlScene.hpp"

namespace zelk {
class ZelkCreditsAccountManager;
class ZelkCreditsAccountStore;
namespace ui {
class ZelkCreditsAccountModel;
}
} // namespace zelk

class QQuickItem;

namespace zelk::testing {

// Hosts a credits view with the real account store and manager over a loopback gateway fake, in
// a temporary home. Every address a view or the store would open in a browser is recorded, never
// opened. Not a feature of the apps: only the view tests and their screenshots use it.
class CreditsViewHarness {
  public:
    CreditsViewHarness();
    ~CreditsViewHarness();
    CreditsViewHarness(const CreditsViewHarness&) = delete;
    CreditsViewHarness& operator=(const CreditsViewHarness&) = delete;

    GatewayFake& gateway() { return gateway_; }
    ZelkCreditsAccountStore& store() { return *store_; }
    ZelkCreditsAccountManager& manager() { return *manager_; }
    ui::ZelkCreditsAccountModel& account() { return *account_; }

    // Saves a token, answers /v1/me with `profileJson` and refreshes until the store is signed in.
    bool signIn(const std::string& profileJson);
    // Refreshes and waits for the store's answer and the model's announcement.
    bool refresh();

    // Requests the gateway saw with that method and path.
    std::size_t requests(const std::string& method, const std::string& path) const;
    std::vector<GatewayFake::Recorded> requestsTo(const std::string& method, const std::string& path) const;
    // Addresses handed to the browser, by the store or by a view.
    std::vector<std::string> openedURLs() const;

    // A scene whose root receives the account model as its `account` property.
    std::unique_ptr<QmlScene> show(const QString& qml, QSize size);

  private:
    TempHome home_;
    ScopedEnv noApi_{"HALVERO_API_URL", std::nullopt};
    ScopedEnv channel_{"ZELK_DISTRIBUTION_CHANNEL", std::nullopt};
    GatewayFake gateway_;
    std::shared_ptr<ZelkCreditsAccountManager> manager_;
    std::unique_ptr<ZelkCreditsAccountStore> store_;
    std::unique_ptr<ui::ZelkCreditsAccountModel> account_;
    mutable std::mutex openedMutex_;
    std::vector<std::string> opened_;
};

// The items with that object name in the scene's visual tree, in tree order; the first or nullptr.
QList<QQuickItem*> findItems(QmlScene& scene, const QString& objectName);
QQuickItem* findItem(QmlScene& scene, const QString& objectName);
// Clicks the middle of an item with the mouse, as a person would.
void click(QmlScene& scene, QQuickItem* item);
// Whether the item and all its ancestors are visible.
bool isShown(QQuickItem* item);

} // namespace zelk::testing
