#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>
#include <QString>

#include "ZelkPlatform/Formats/Json.hpp"

class QWindow;

namespace zelk {
class ZelkBundle;
}

namespace zelk::ui {

// The app-side lifecycle of a family app with one main window: one running instance per user (a
// second start asks the first to reopen its window, then leaves), the launch line in the app's log,
// and the main window brought to the front after launch and on every reopen. It creates no window:
// on a reopen without a visible window it posts "com.halvero.reopenStudioWindow" in process.
class ZelkAppActivationDelegate : public QObject {
    Q_OBJECT
  public:
    static constexpr std::string_view zelkReopenStudioWindow = "com.halvero.reopenStudioWindow";

    explicit ZelkAppActivationDelegate(QObject* parent = nullptr);
    ~ZelkAppActivationDelegate() override;

    // Takes the per-user instance slot named `instanceName` (the app's identifier). False when an
    // instance already runs: it has been asked to reopen its window and this one should quit.
    bool claimSingleInstance(const QString& instanceName);
    // The local socket that the slot of `instanceName` uses: inside the per-user runtime folder.
    static QString socketPath(const QString& instanceName);

    // Logs the launch, then, a tenth of a second later, brings the main window to the front
    // unless a panel or popup of the app is shown by then.
    void applicationDidFinishLaunching(const ZelkBundle& bundle);
    // A reopen request; always answered with true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    // The first top-level window that can be a main window (panels, tool windows and popups are
    // skipped), restored when minimized, shown, raised and activated. Nothing without one.
    static void bringStudioWindowToFront();
    static bool hasVisibleWindows();

    // The name a launch is logged under: CFBundleDisplayName when it is text (even empty), else
    // CFBundleName when it is text, else the process name.
    static std::string appName(const std::optional<json::Value>& info, const std::string& processName);
    // "Zelkora v1.2.0 (57) launched (Debian GNU/Linux 12 (bookworm))"
    static std::string launchMessage(const std::string& appName, const std::string& shortVersion,
                                     const std::string& build, const std::string& operatingSystem);
    // The operating system as /etc/os-release names it (PRETTY_NAME, else NAME and VERSION_ID), or
    // "Linux" when the file says nothing usable.
    static std::string operatingSystemName(std::string_view osReleaseText);
    static std::string currentOperatingSystemName();

  Q_SIGNALS:
    // Another start of the app asked this instance to reopen.
    void reopenRequested();

  private:
    struct InstanceSlot;
    void acceptConnections();
    void readFrom(int peer);

    std::unique_ptr<InstanceSlot> slot_;
};

} // namespace zelk::ui
