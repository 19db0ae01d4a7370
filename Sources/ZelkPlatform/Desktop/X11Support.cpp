#include "ZelkPlatform/Desktop/X11Support.hpp"

#include <algorithm>
#include <deque>
#include <mutex>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xkbcommon/xkbcommon.h>

namespace zelk::platform::x11 {
namespace {

struct Record {
    const void* display;
    unsigned long serial;
    int code;
};

// Errors of connections nobody asks about must not pile up.
constexpr std::size_t kMaxRecords = 512;

std::mutex& recordsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::deque<Record>& records() {
    static std::deque<Record> list;
    return list;
}

int recordError(Display* display, XErrorEvent* event) {
    std::lock_guard lock(recordsMutex());
    auto& list = records();
    list.push_back({display, event->serial, event->error_code});
    if (list.size() > kMaxRecords) {
        list.pop_front();
    }
    return 0;
}

} // namespace

void installErrorRecorder() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(recordError);
    });
}

std::optional<int> takeErrors(const void* display, unsigned long fromSerial) {
    std::lock_guard lock(recordsMutex());
    auto& list = records();
    std::optional<int> first;
    for (const auto& record : list) {
        if (record.display == display && record.serial >= fromSerial && !first) {
            first = record.code;
        }
    }
    std::erase_if(list, [display](const Record& record) { return record.display == display; });
    return first;
}

void forgetConnection(const void* display) {
    std::lock_guard lock(recordsMutex());
    std::erase_if(records(), [display](const Record& record) { return record.display == display; });
}

void watchKeyboardMapping(void* display) {
    auto* connection = static_cast<Display*>(display);
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(connection, &opcode, &eventBase, &errorBase, &major, &minor)) {
        return;
    }
    XkbSelectEventDetails(connection, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbAllNewKeyboardEventsMask,
                          XkbAllNewKeyboardEventsMask);
    XkbSelectEventDetails(connection, XkbUseCoreKbd, XkbMapNotify, XkbAllMapComponentsMask,
                          XkbAllMapComponentsMask);
}

bool refreshKeyboardMapping(void* display) {
    auto* connection = static_cast<Display*>(display);
    bool newKeyboard = false;
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        // With XKB the server reports layout changes as XKB events; refreshing also reloads the
        // whole description after a new keyboard (setxkbmap).
        int xkbEventBase = 0;
        if (event.type >= LASTEvent &&
            XkbQueryExtension(connection, nullptr, &xkbEventBase, nullptr, nullptr, nullptr) &&
            event.type == xkbEventBase) {
            auto* xkb = reinterpret_cast<XkbEvent*>(&event);
            if (xkb->any.xkb_type == XkbMapNotify || xkb->any.xkb_type == XkbNewKeyboardNotify) {
                XkbRefreshKeyboardMapping(&xkb->map);
            }
            newKeyboard = newKeyboard || xkb->any.xkb_type == XkbNewKeyboardNotify;
        }
    }
    return newKeyboard;
}

std::string typedText(void* display, unsigned int keycode, unsigned int state, unsigned long* symbol) {
    auto* connection = static_cast<Display*>(display);
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = connection;
    key.root = DefaultRootWindow(connection);
    key.window = key.root;
    key.keycode = keycode;
    key.state = state;
    key.same_screen = True;
    KeySym keysym = NoSymbol;
    char buffer[64];
    const int count = XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
    if (symbol != nullptr) {
        *symbol = keysym;
    }
    std::string text;
    if (count == 1 && static_cast<unsigned char>(buffer[0]) < 0x80) {
        // Plain ASCII, and the control characters Control makes of letters.
        text.assign(buffer, 1);
    } else if (keysym != NoSymbol) {
        // Beyond ASCII the lookup's bytes are in the locale's encoding (Latin-1 in "C", UTF-8 in
        // a UTF-8 locale); the symbol names the character in every locale.
        text = symbolText(keysym);
    }
    return text;
}

std::string symbolText(unsigned long symbol) {
    char utf8[8];
    const int length = xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(symbol), utf8, sizeof utf8);
    std::string text;
    if (length > 1) {
        text.assign(utf8, static_cast<std::size_t>(length - 1));
    }
    return text;
}

} // namespace zelk::platform::x11
