#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fmt/format.h>

#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"
#include "ZelkPlatform/Desktop/X11Connection.hpp"
#include "ZelkPlatform/Desktop/X11EventThread.hpp"
#include "ZelkPlatform/Desktop/X11Support.hpp"

namespace zelk::platform::x11 {
namespace {

unsigned int xModifiers(std::uint32_t modifiers) {
    unsigned int mask = 0;
    if (modifiers & HotkeyChord::shift) {
        mask |= ShiftMask;
    }
    if (modifiers & HotkeyChord::control) {
        mask |= ControlMask;
    }
    if (modifiers & HotkeyChord::option) {
        mask |= Mod1Mask;
    }
    if (modifiers & HotkeyChord::command) {
        mask |= Mod4Mask;
    }
    return mask;
}

std::uint32_t chordModifiers(unsigned int state) {
    std::uint32_t modifiers = 0;
    if (state & ShiftMask) {
        modifiers |= HotkeyChord::shift;
    }
    if (state & ControlMask) {
        modifiers |= HotkeyChord::control;
    }
    if (state & Mod1Mask) {
        modifiers |= HotkeyChord::option;
    }
    if (state & Mod4Mask) {
        modifiers |= HotkeyChord::command;
    }
    return modifiers;
}

Display* displayOf(const X11Connection& connection) {
    return static_cast<Display*>(connection.display());
}

// Passive grabs on the root window of our own connection. A key press of a grabbed chord is
// delivered to this connection whatever window has the focus; the event thread routes it.
class HotkeyBackendX11 final : public HotkeyBackend {
  public:
    explicit HotkeyBackendX11(std::unique_ptr<X11Connection> connection)
        : connection_(std::move(connection)), display_(displayOf(*connection_)) {
        root_ = DefaultRootWindow(display_);
        numLockMask_ = findNumLockMask();
        watchKeyboardMapping(display_);
    }

    std::expected<void, DesktopError> start() {
        return events_.start(*connection_, [this] { return pump(); });
    }

    ~HotkeyBackendX11() override {
        events_.stop();
        if (!connection_->isLost()) {
            if (holding_) {
                XUngrabKeyboard(display_, CurrentTime);
            }
            for (const auto& [tag, grab] : grabs_) {
                ungrab(grab);
            }
            XSync(display_, False);
        }
    }

    void setPressHandler(PressHandler handler) override {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    std::optional<DesktopError> failure() const override { return connection_->lossError(); }

    std::expected<void, HotkeyRefusal> grab(HotkeyChord chord, HotkeyTag tag) override {
        std::lock_guard lock(mutex_);
        if (const auto lost = connection_->lossError()) {
            return refuse(chord, lost->description());
        }
        const auto name = hotkeyKeyName(chord.keyCode);
        const KeySym symbol = name ? XStringToKeysym(std::string(*name).c_str()) : NoSymbol;
        const KeyCode keycode = symbol != NoSymbol ? XKeysymToKeycode(display_, symbol) : 0;
        if (keycode == 0) {
            return refuse(chord, "no key of this keyboard produces it");
        }
        const Grab wanted{keycode, xModifiers(chord.modifiers), chord};
        for (const auto& [otherTag, other] : grabs_) {
            if (other.keycode == wanted.keycode && other.modifiers == wanted.modifiers) {
                return refuse(chord, "it is already registered by this application");
            }
        }
        const unsigned long serial = NextRequest(display_);
        for (unsigned int variant : lockVariants()) {
            // Asynchronous: a keyboard that stopped at the press until we answered would stay
            // stopped, for the whole session, while this process is stopped or hung. The press's
            // grab lasts until the key's release, which leaves the event thread that long to turn
            // it into a hold.
            XGrabKey(display_, wanted.keycode, wanted.modifiers | variant, root_, False, GrabModeAsync,
                     GrabModeAsync);
        }
        XSync(display_, False);
        const auto error = takeErrors(display_, serial);
        events_.wake(); // XSync may have queued events the thread has not seen
        if (const auto lost = connection_->lossError()) {
            return refuse(chord, lost->description());
        }
        if (error) {
            // Grabs are per client, so this frees only the variants we did get.
            ungrab(wanted);
            XSync(display_, False);
            takeErrors(display_, serial);
            if (*error == BadAccess) {
                return refuse(chord, "another application has already taken it");
            }
            return refuse(chord, fmt::format("the X server refused it (error {})", *error));
        }
        grabs_[tag] = wanted;
        return {};
    }

    void release(HotkeyTag tag) override {
        std::lock_guard lock(mutex_);
        const auto it = grabs_.find(tag);
        if (it == grabs_.end()) {
            return;
        }
        if (connection_->isLost()) {
            // The server took every grab with it.
            grabs_.erase(it);
            return;
        }
        const unsigned long serial = NextRequest(display_);
        ungrab(it->second);
        grabs_.erase(it);
        XSync(display_, False);
        takeErrors(display_, serial);
        events_.wake();
    }

    void holdKeyboardOnPress(std::optional<HotkeyChord> chord) override {
        std::lock_guard lock(mutex_);
        holdChord_ = chord;
    }

    bool isHoldingKeyboard() const override {
        std::lock_guard lock(mutex_);
        return holding_;
    }

    std::vector<HeldKey> releaseHeldKeyboard() override {
        std::vector<HotkeyTag> pressed;
        std::vector<HeldKey> keys;
        PressHandler handler;
        {
            std::lock_guard lock(mutex_);
            if (!holding_) {
                return {};
            }
            holding_ = false;
            if (!connection_->isLost()) {
                XUngrabKeyboard(display_, CurrentTime);
                // Keys pressed before the server saw the ungrab came to us: they are part of the
                // hold, and the round trip brings them in.
                XSync(display_, False);
                drain(pressed, false);
            }
            keys = std::exchange(held_, {});
            handler = handler_;
        }
        events_.wake();
        if (handler) {
            for (const HotkeyTag& tag : pressed) {
                handler(tag);
            }
        }
        return keys;
    }

  private:
    struct Grab {
        KeyCode keycode = 0;
        unsigned int modifiers = 0;
        HotkeyChord chord;
    };

    static std::unexpected<HotkeyRefusal> refuse(HotkeyChord chord, const std::string& cause) {
        return std::unexpected(
            HotkeyRefusal{chord, fmt::format("cannot register {}: {}", chord.description(), cause)});
    }

    // A grab matches the modifier state exactly, so the chord is grabbed once for every state of
    // Caps Lock and Num Lock.
    std::array<unsigned int, 4> lockVariants() const {
        return {0u, static_cast<unsigned int>(LockMask), numLockMask_, LockMask | numLockMask_};
    }

    void ungrab(const Grab& grab) {
        for (unsigned int variant : lockVariants()) {
            XUngrabKey(display_, grab.keycode, grab.modifiers | variant, root_);
        }
    }

    unsigned int findNumLockMask() {
        unsigned int mask = Mod2Mask;
        const KeyCode numLock = XKeysymToKeycode(display_, XK_Num_Lock);
        XModifierKeymap* map = XGetModifierMapping(display_);
        if (map == nullptr || numLock == 0) {
            if (map != nullptr) {
                XFreeModifiermap(map);
            }
            return mask;
        }
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < map->max_keypermod; ++column) {
                if (map->modifiermap[row * map->max_keypermod + column] == numLock) {
                    mask = 1u << row;
                }
            }
        }
        XFreeModifiermap(map);
        return mask;
    }

    // One round on the event thread: reads the presses, then hands them over without the lock
    // held, so the handler may take locks of its own.
    bool pump() {
        std::vector<HotkeyTag> pressed;
        PressHandler handler;
        {
            std::lock_guard lock(mutex_);
            drain(pressed, true);
            handler = handler_;
        }
        if (handler) {
            for (const HotkeyTag& tag : pressed) {
                handler(tag);
            }
        }
        return true;
    }

    // Reads what Xlib has: presses of our chords into `pressed`, every other key press (one can
    // only reach us while the keyboard is held) into held_. `mayHold`: a press of the hold
    // chord may start a hold. With mutex_ held.
    void drain(std::vector<HotkeyTag>& pressed, bool mayHold) {
        while (!connection_->isLost() && XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                continue;
            }
            if (event.type != KeyPress) {
                continue;
            }
            bool holds = false;
            if (!collect(event.xkey, pressed, holds)) {
                keep(event.xkey);
                continue;
            }
            if (holding_) {
                continue; // it came through the hold, which stays as it is
            }
            if (mayHold && holds && stillDown(static_cast<KeyCode>(event.xkey.keycode)) &&
                holdFrom(event.xkey.time)) {
                holding_ = true;
                held_.clear();
            } else {
                // The press made the server grab the keyboard for us until the key is
                // released. Ended now, the focus-in that closes the grab reaches the focused window before
                // the handler shows anything, instead of arriving late and taking the focus back
                // from a window just shown.
                XUngrabKeyboard(display_, event.xkey.time);
            }
            XFlush(display_);
        }
    }

    // Whether the key is still down, so that the grab its press started still lasts. A press read
    // late (this process was stopped or busy) whose key is up again starts no hold: the keys typed
    // since went to the focused window, and a grab taken now would take the next ones from it.
    bool stillDown(KeyCode keycode) const {
        std::array<char, 32> keys{};
        XQueryKeymap(display_, keys.data());
        const unsigned int bits = static_cast<unsigned char>(keys[keycode / 8u]);
        return ((bits >> (keycode % 8u)) & 1u) != 0;
    }

    // Makes the press's grab one of our own, which lets the keyboard go on and lasts past the
    // key's release, until releaseHeldKeyboard(). It is taken on the window that has the focus,
    // which is thereby told it has the focus back; it loses it only when the focus moves on to
    // the window shown for the keys. Taken on the root, the grab would leave that window in a
    // grab's focus-out, which the toolkit counts as a loss of the focus after a tenth of a
    // second: for a window of this application, the toolkit would then deactivate the palette
    // shown meanwhile, which closes it as it appears.
    bool holdFrom(Time time) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        if (focus != None && focus != PointerRoot &&
            XGrabKeyboard(display_, focus, False, GrabModeAsync, GrabModeAsync, time) == GrabSuccess) {
            return true;
        }
        // No window has the focus, or the focused one cannot be grabbed on.
        return XGrabKeyboard(display_, root_, False, GrabModeAsync, GrabModeAsync, time) == GrabSuccess;
    }

    // True when the press is one of our chords; `holds` when one of them is the hold chord.
    bool collect(const XKeyEvent& key, std::vector<HotkeyTag>& pressed, bool& holds) const {
        const unsigned int relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
        bool ours = false;
        for (const auto& [tag, grab] : grabs_) {
            if (grab.keycode == key.keycode && grab.modifiers == (key.state & relevant)) {
                pressed.push_back(tag);
                ours = true;
                holds = holds || (holdChord_ && grab.chord == *holdChord_);
            }
        }
        return ours;
    }

    // A key pressed while the keyboard is held, as the focused window would have read it.
    void keep(XKeyEvent& key) {
        KeySym symbol = NoSymbol;
        std::string text = typedText(display_, key.keycode, key.state, &symbol);
        if (symbol == NoSymbol || IsModifierKey(symbol)) {
            return;
        }
        const char* name = XKeysymToString(symbol);
        if (name == nullptr) {
            return;
        }
        held_.push_back(HeldKey{name, std::move(text), chordModifiers(key.state)});
    }

    mutable std::mutex mutex_; // the connection, grabs_, handler_, the hold
    std::unique_ptr<X11Connection> connection_;
    Display* display_;
    Window root_ = 0;
    unsigned int numLockMask_ = Mod2Mask;
    std::map<HotkeyTag, Grab> grabs_;
    PressHandler handler_;
    std::optional<HotkeyChord> holdChord_;
    bool holding_ = false;
    std::vector<HeldKey> held_;
    // Declared last: its thread stops before anything it uses goes.
    X11EventThread events_;
};

} // namespace

DesktopResult<HotkeyBackend> newHotkeyBackend() {
    auto connection = X11Connection::open();
    if (!connection) {
        return std::unexpected(connection.error());
    }
    auto backend = std::make_unique<HotkeyBackendX11>(std::move(*connection));
    if (auto started = backend->start(); !started) {
        return std::unexpected(started.error());
    }
    return backend;
}

} // namespace zelk::platform::x11
