#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <fmt/format.h>

#include "ZelkPlatform/Files/UniqueFd.hpp"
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

// Passive grabs on the root window of our own connection. A key press of a grabbed chord is
// delivered to this connection whatever window has the focus; the event thread routes it.
class HotkeyBackendX11 final : public HotkeyBackend {
  public:
    HotkeyBackendX11() {
        installErrorRecorder();
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            return;
        }
        root_ = DefaultRootWindow(display_);
        numLockMask_ = findNumLockMask();
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        wakeRead_ = UniqueFd(fds[0]);
        wakeWrite_ = UniqueFd(fds[1]);
        thread_ = std::thread([this] { run(); });
    }

    ~HotkeyBackendX11() override {
        if (display_ == nullptr) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        thread_.join();
        for (const auto& [tag, grab] : grabs_) {
            ungrab(grab);
        }
        XSync(display_, False);
        forgetConnection(display_);
        XCloseDisplay(display_);
    }

    void setPressHandler(PressHandler handler) override {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    std::expected<void, HotkeyRefusal> grab(HotkeyChord chord, HotkeyTag tag) override {
        std::lock_guard lock(mutex_);
        if (display_ == nullptr) {
            return refuse(chord, "no X display is reachable");
        }
        const auto name = hotkeyKeyName(chord.keyCode);
        const KeySym symbol = name ? XStringToKeysym(std::string(*name).c_str()) : NoSymbol;
        const KeyCode keycode = symbol != NoSymbol ? XKeysymToKeycode(display_, symbol) : 0;
        if (keycode == 0) {
            return refuse(chord, "no key of this keyboard produces it");
        }
        const Grab wanted{keycode, xModifiers(chord.modifiers)};
        for (const auto& [otherTag, other] : grabs_) {
            if (other.keycode == wanted.keycode && other.modifiers == wanted.modifiers) {
                return refuse(chord, "it is already registered by this application");
            }
        }
        const unsigned long serial = NextRequest(display_);
        for (unsigned int variant : lockVariants()) {
            XGrabKey(display_, wanted.keycode, wanted.modifiers | variant, root_, False, GrabModeAsync,
                     GrabModeAsync);
        }
        XSync(display_, False);
        const auto error = takeErrors(display_, serial);
        wake(); // XSync may have queued events the thread has not seen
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
        if (it == grabs_.end() || display_ == nullptr) {
            return;
        }
        const unsigned long serial = NextRequest(display_);
        ungrab(it->second);
        grabs_.erase(it);
        XSync(display_, False);
        takeErrors(display_, serial);
        wake();
    }

  private:
    struct Grab {
        KeyCode keycode = 0;
        unsigned int modifiers = 0;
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

    void wake() {
        const char byte = 1;
        while (::write(wakeWrite_.get(), &byte, 1) < 0 && errno == EINTR) {
        }
    }

    void run() {
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
        while (true) {
            std::vector<HotkeyTag> pressed;
            PressHandler handler;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) {
                    return;
                }
                char drain[64];
                while (::read(wakeRead_.get(), drain, sizeof drain) > 0) {
                }
                while (XPending(display_) > 0) {
                    XEvent event;
                    XNextEvent(display_, &event);
                    if (event.type == KeyPress) {
                        collect(event.xkey, pressed);
                    }
                }
                handler = handler_;
            }
            if (handler) {
                for (const HotkeyTag& tag : pressed) {
                    handler(tag);
                }
            }
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
                return;
            }
            if (fds[0].revents & (POLLERR | POLLHUP)) {
                return;
            }
        }
    }

    void collect(const XKeyEvent& key, std::vector<HotkeyTag>& pressed) const {
        const unsigned int relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
        for (const auto& [tag, grab] : grabs_) {
            if (grab.keycode == key.keycode && grab.modifiers == (key.state & relevant)) {
                pressed.push_back(tag);
            }
        }
    }

    std::mutex mutex_;
    Display* display_ = nullptr;
    Window root_ = 0;
    unsigned int numLockMask_ = Mod2Mask;
    std::map<HotkeyTag, Grab> grabs_;
    PressHandler handler_;
    bool stopping_ = false;
    UniqueFd wakeRead_;
    UniqueFd wakeWrite_;
    std::thread thread_;
};

} // namespace

std::unique_ptr<HotkeyBackend> newHotkeyBackend() {
    return std::make_unique<HotkeyBackendX11>();
}

} // namespace zelk::platform::x11
