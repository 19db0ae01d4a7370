#include "ZelkoraCore/Expander/X11TestTextField.hpp"

#include <cerrno>
#include <climits>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace zelkora::testing {

class TestTextField::Impl {
  public:
    Impl(const std::string& wmName, const std::string& wmClass, bool terminal) : terminal_(terminal) {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            return;
        }
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 200, 50, 0, 0, 0xFFFFFF);
        XClassHint hint{const_cast<char*>(wmName.c_str()), const_cast<char*>(wmClass.c_str())};
        XSetClassHint(display_, window_, &hint);
        XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        property_ = XInternAtom(display_, "TEST_FIELD_PASTE", False);
        XMapRaised(display_, window_);
        XEvent event;
        // Mapping is immediate without a window manager; focus needs a viewable window.
        do {
            XWindowEvent(display_, window_, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
        thread_ = std::thread([this] { run(); });
        ready_ = true;
    }

    ~Impl() {
        if (thread_.joinable()) {
            const char byte = 1;
            (void)!::write(wakeWrite_, &byte, 1);
            thread_.join();
        }
        if (wakeRead_ >= 0) {
            ::close(wakeRead_);
            ::close(wakeWrite_);
        }
        if (display_ != nullptr) {
            XDestroyWindow(display_, window_);
            XCloseDisplay(display_);
        }
    }

    Window window() const { return window_; }

    bool ready_ = false;
    mutable std::mutex mutex_;
    std::string text_;
    int pastes_ = 0;
    Clock::time_point lastKey_{};
    Clock::time_point keyBeforePaste_{};
    Clock::time_point pastedAt_{};

  private:
    void run() {
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        while (true) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == KeyPress) {
                    // Keys typed while a paste is on its way come after it, as in Qt's and GTK's
                    // text fields, which wait for the clipboard's answer before going on.
                    if (pastePending_) {
                        heldKeys_.push_back(event.xkey);
                    } else {
                        onKey(event.xkey);
                    }
                } else if (event.type == SelectionNotify) {
                    onPasteData(event.xselection);
                    pastePending_ = false;
                    while (!pastePending_ && !heldKeys_.empty()) {
                        XKeyEvent held = heldKeys_.front();
                        heldKeys_.pop_front();
                        onKey(held);
                    }
                }
            }
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
        }
    }

    void onKey(XKeyEvent& key) {
        char buffer[16];
        KeySym symbol = NoSymbol;
        const int count = XLookupString(&key, buffer, sizeof buffer, &symbol, nullptr);
        std::lock_guard lock(mutex_);
        if (symbol == XK_BackSpace) {
            if (!text_.empty()) {
                // Delete one whole UTF-8 character.
                std::size_t end = text_.size() - 1;
                while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
                    --end;
                }
                text_.erase(end);
            }
            return;
        }
        const bool control = key.state & ControlMask;
        const bool shift = key.state & ShiftMask;
        if (control && (symbol == XK_v || symbol == XK_V)) {
            if (shift == terminal_) {
                keyBeforePaste_ = lastKey_;
                XConvertSelection(display_, clipboard_, utf8_, property_, window_, CurrentTime);
                XFlush(display_);
                pastePending_ = true;
            } else {
                text_ += terminal_ ? "^V" : "<C-S-v>";
            }
            return;
        }
        if (control || count <= 0) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            if (static_cast<unsigned char>(buffer[i]) >= 0x20) {
                text_ += buffer[i];
            }
        }
        lastKey_ = Clock::now();
    }

    void onPasteData(const XSelectionEvent& selection) {
        if (selection.property == None) {
            return;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window_, property_, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                               &format, &count, &remaining, &data) != Success) {
            return;
        }
        std::lock_guard lock(mutex_);
        if (data != nullptr && format == 8) {
            text_.append(reinterpret_cast<const char*>(data), count);
        }
        if (data != nullptr) {
            XFree(data);
        }
        ++pastes_;
        pastedAt_ = Clock::now();
    }

    bool terminal_;
    // The field's own thread alone touches these.
    bool pastePending_ = false;
    std::deque<XKeyEvent> heldKeys_;
    Display* display_ = nullptr;
    Window window_ = 0;
    Atom clipboard_ = None;
    Atom utf8_ = None;
    Atom property_ = None;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
};

TestTextField::TestTextField(const std::string& wmName, const std::string& wmClass, bool terminal)
    : impl_(std::make_unique<Impl>(wmName, wmClass, terminal)) {}

TestTextField::~TestTextField() = default;

bool TestTextField::ready() const {
    return impl_->ready_;
}

std::string TestTextField::text() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->text_;
}

void TestTextField::clear() {
    std::lock_guard lock(impl_->mutex_);
    impl_->text_.clear();
}

std::uint64_t TestTextField::windowID() const {
    return impl_->window();
}

int TestTextField::pasteCount() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->pastes_;
}

TestTextField::Clock::time_point TestTextField::lastKeyBeforePaste() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->keyBeforePaste_;
}

TestTextField::Clock::time_point TestTextField::lastPasteAt() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->pastedAt_;
}

} // namespace zelkora::testing
