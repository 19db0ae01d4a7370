#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"
#include "ZelkPlatform/Desktop/KeySynthesizer.hpp"
#include "ZelkPlatform/Desktop/KeyboardEventSource.hpp"
#include "ZelkPlatform/Desktop/Pasteboard.hpp"
#include "ZelkPlatform/Desktop/SystemTools.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"

namespace zelkora::testing {

// Runs the event loop until `done` holds or the time is up; true when it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));
// Runs the event loop for a while (for "nothing happens" checks).
void runEventLoop(std::chrono::milliseconds duration);

// Counts every change notification of a controller, by signal name.
class NotificationCounter {
  public:
    explicit NotificationCounter(LaunchController& controller);
    int total() const;
    int count(const std::string& signal) const;
    std::string summary() const;
    void reset() { counts_->clear(); }

  private:
    std::shared_ptr<std::map<std::string, int>> counts_ = std::make_shared<std::map<std::string, int>>();
    std::vector<QMetaObject::Connection> connections_;
};

// A panel that records what the controller asks of it.
class RecordingPanel final : public PalettePanel {
  public:
    void show() override { ++shows; }
    void hide() override { ++hides; }
    bool isKeyWindow() const override { return keyWindow; }
    bool receivesKeyboard() const override { return keyWindow && keyboardArrived; }
    bool hasTextSelection() const override { return textSelected; }
    void typeKeys(const std::vector<zelk::platform::HeldKey>& keys) override {
        typed.insert(typed.end(), keys.begin(), keys.end());
        if (onTypeKeys) {
            onTypeKeys();
        }
    }

    int shows = 0;
    std::vector<zelk::platform::HeldKey> typed;
    std::function<void()> onTypeKeys; // runs as keys are typed
    int hides = 0;
    bool keyWindow = true;
    bool keyboardArrived = true; // the display server sends the keyboard to the key window
    bool textSelected = false;
};

// A controller over the real store in a temporary data folder, the real indexer over temporary
// application folders, and fakes only where the desktop begins.
class ControllerHarness {
  public:
    ControllerHarness();
    ~ControllerHarness();

    // Builds the controller (after a test has adjusted the fakes) and waits for its first scan.
    LaunchController& start();
    void stop() { controller.reset(); }

    // A desktop entry in the scanned folder; returns its path.
    std::filesystem::path addDesktopApp(const std::string& id, const std::string& name);
    // The store as another program sees it, once every save the controller handed over is written.
    LaunchStore store() const {
        if (controller) {
            controller->flushPendingSaves();
        }
        return LaunchStore(dataFolder);
    }

    zelk::testing::TempHome home;
    std::filesystem::path dataFolder;
    std::filesystem::path appsFolder;
    std::shared_ptr<zelk::platform::HotkeyBackendFake> hotkeys =
        std::make_shared<zelk::platform::HotkeyBackendFake>();
    std::shared_ptr<zelk::platform::KeyboardEventSourceFake> keyboard =
        std::make_shared<zelk::platform::KeyboardEventSourceFake>();
    std::shared_ptr<zelk::platform::PasteboardFake> pasteboard =
        std::make_shared<zelk::platform::PasteboardFake>();
    std::shared_ptr<zelk::platform::RecordingSystemTools> tools =
        std::make_shared<zelk::platform::RecordingSystemTools>();
    std::shared_ptr<RecordingPanel> panel = std::make_shared<RecordingPanel>();
    bool accessibility = true;
    // The window manager the display names; asked only when a hot key is refused.
    std::optional<std::string> windowManager;
    int windowManagerAsked = 0;
    bool loginItem = false;
    bool loginItemFails = false;
    std::set<std::string> running;
    std::vector<std::string> launched;
    // Answers of the exchange-rate service, in order; an empty list means "offline".
    std::vector<bool> rateAnswers;
    std::atomic<int> rateRequests = 0;
    // How long the exchange-rate service takes to answer.
    std::chrono::milliseconds rateDelay{0};
    int studioFronted = 0;
    LaunchControllerEnvironment environment;
    std::unique_ptr<LaunchController> controller;
};

} // namespace zelkora::testing
