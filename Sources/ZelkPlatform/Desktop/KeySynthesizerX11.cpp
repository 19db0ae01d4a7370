#include "ZelkPlatform/Desktop/KeySynthesizer.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"
#include "ZelkPlatform/Desktop/SyntheticKeyLedger.hpp"
#include "ZelkPlatform/Desktop/X11Connection.hpp"
#include "ZelkPlatform/Desktop/X11Support.hpp"

namespace zelk::platform::x11 {
namespace {

std::string lowered(const char* text) {
    std::string out = text != nullptr ? text : "";
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Terminal emulators keep Ctrl+V for the terminal itself and paste with Ctrl+Shift+V.
bool isTerminalClass(const std::string& name) {
    static constexpr std::array<std::string_view, 17> kTerminals = {"konsole",
                                                                    "kitty",
                                                                    "alacritty",
                                                                    "tilix",
                                                                    "guake",
                                                                    "tilda",
                                                                    "sakura",
                                                                    "st",
                                                                    "st-256color",
                                                                    "urxvt",
                                                                    "rxvt",
                                                                    "wezterm",
                                                                    "org.wezfurlong.wezterm",
                                                                    "yakuake",
                                                                    "foot",
                                                                    "kgx",
                                                                    "org.gnome.console"};
    if (name.find("term") != std::string::npos) {
        return true;
    }
    return std::find(kTerminals.begin(), kTerminals.end(), name) != kTerminals.end();
}

class KeySynthesizerX11 final : public KeySynthesizer {
  public:
    explicit KeySynthesizerX11(std::unique_ptr<X11Connection> connection)
        : connection_(std::move(connection)), display_(static_cast<Display*>(connection_->display())) {
        watchKeyboardMapping(display_);
    }

    bool isAvailable() override {
        std::lock_guard lock(mutex_);
        return ready();
    }

    bool tapDeleteBackward(std::uint32_t marker) override {
        std::lock_guard lock(mutex_);
        if (!ready()) {
            return false;
        }
        const KeyCode backspace = XKeysymToKeycode(display_, XK_BackSpace);
        if (backspace == 0) {
            return false;
        }
        return tap({backspace}, marker);
    }

    bool tapPasteChord(std::uint32_t marker) override {
        std::lock_guard lock(mutex_);
        if (!ready()) {
            return false;
        }
        const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
        const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
        const KeyCode v = XKeysymToKeycode(display_, XK_v);
        if (control == 0 || v == 0) {
            return false;
        }
        if (focusIsTerminal() && shift != 0) {
            return tap({control, shift, v}, marker);
        }
        return tap({control, v}, marker);
    }

    std::optional<DesktopError> failure() const override { return connection_->lossError(); }

  private:
    // Keys are looked up by the layout of the moment, which reading the pending events brings in.
    bool ready() {
        if (connection_->isLost()) {
            return false;
        }
        refreshKeyboardMapping(display_);
        return !connection_->isLost();
    }

    // Presses the keys in order and releases them in reverse: a chord.
    // False when the connection broke on the way: the keys may not all have arrived.
    bool tap(const std::vector<KeyCode>& keys, std::uint32_t marker) {
        for (KeyCode key : keys) {
            SyntheticKeyLedger::expect(key, marker);
            XTestFakeKeyEvent(display_, key, True, CurrentTime);
        }
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            XTestFakeKeyEvent(display_, *it, False, CurrentTime);
        }
        // A round trip, not a flush: an idle server may otherwise leave the faked input queued
        // until some other client wakes it.
        XSync(display_, False);
        return !connection_->isLost();
    }

    bool focusIsTerminal() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        const Window root = DefaultRootWindow(display_);
        const unsigned long serial = NextRequest(display_);
        bool terminal = false;
        // The focus may sit on a child of the top-level window that carries the class.
        for (int depth = 0; depth < 16 && focus != None && focus != PointerRoot && focus != root; ++depth) {
            XClassHint hint{};
            if (XGetClassHint(display_, focus, &hint) != 0) {
                terminal =
                    isTerminalClass(lowered(hint.res_class)) || isTerminalClass(lowered(hint.res_name));
                XFree(hint.res_name);
                XFree(hint.res_class);
                break;
            }
            Window rootReturn = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display_, focus, &rootReturn, &parent, &children, &count) == 0) {
                break;
            }
            if (children != nullptr) {
                XFree(children);
            }
            focus = parent;
        }
        // A window that vanished meanwhile is simply not a terminal.
        takeErrors(display_, serial);
        return terminal;
    }

    std::mutex mutex_; // the connection
    std::unique_ptr<X11Connection> connection_;
    Display* display_;
};

} // namespace

DesktopResult<KeySynthesizer> newKeySynthesizer() {
    auto connection = X11Connection::openWith({"XTEST"});
    if (!connection) {
        return std::unexpected(connection.error());
    }
    return std::make_unique<KeySynthesizerX11>(std::move(*connection));
}

} // namespace zelk::platform::x11
