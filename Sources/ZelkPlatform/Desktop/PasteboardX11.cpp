#include "ZelkPlatform/Desktop/Pasteboard.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"
#include "ZelkPlatform/Desktop/X11Connection.hpp"
#include "ZelkPlatform/Desktop/X11EventThread.hpp"
#include "ZelkPlatform/Desktop/X11Support.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk::platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;
using Entries = std::vector<std::pair<std::string, std::string>>;

// An owner that has not answered within this time is treated as holding nothing. A snapshot asks
// for the list of formats within the same limit, and for all of their data within the budget.
constexpr auto kConversionTimeout = std::chrono::milliseconds(1000);
constexpr auto kSnapshotBudget = std::chrono::milliseconds(2500);

// Targets that describe the selection rather than hold its data.
constexpr std::array<std::string_view, 7> kMetaTargets = {
    "TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION", "INSERT_PROPERTY"};

// The names under which text is asked for, best first.
constexpr std::array<std::string_view, 5> kTextTargets = {"UTF8_STRING", "text/plain;charset=utf-8", "TEXT",
                                                          "text/plain", "STRING"};

// Whether a wait up to `deadline` ended for want of time: the waits give up within their last
// millisecond, as poll counts whole ones.
bool ranOut(Clock::time_point deadline) {
    return Clock::now() + std::chrono::milliseconds(2) >= deadline;
}

bool isMetaTarget(std::string_view name) {
    return std::find(kMetaTargets.begin(), kMetaTargets.end(), name) != kMetaTargets.end();
}

std::optional<std::string> utf8ToLatin1(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[++i]);
            out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Latin-1 bytes are the first 256 code points.
std::string latin1ToUtf8(std::string_view bytes) {
    std::u32string scalars;
    scalars.reserve(bytes.size());
    for (char c : bytes) {
        scalars.push_back(static_cast<unsigned char>(c));
    }
    return zelk::unicode::fromCodePoints(scalars);
}

struct Reply {
    Atom type = None;
    int format = 0;
    std::string bytes;
};

// One selection (CLIPBOARD, or PRIMARY for the middle-button paste). One connection owns the
// selection and serves it from its own thread (an owner must answer requests while the main thread
// is busy); a second one reads, from the calling thread, what other owners hold.
class PasteboardX11 final : public Pasteboard {
  public:
    PasteboardX11(std::unique_ptr<X11Connection> owner, std::unique_ptr<X11Connection> reader,
                  const char* selection)
        : ownerConnection_(std::move(owner)), owner_(static_cast<Display*>(ownerConnection_->display())),
          readerConnection_(std::move(reader)), reader_(static_cast<Display*>(readerConnection_->display())) {
        ownerWindow_ = XCreateSimpleWindow(owner_, DefaultRootWindow(owner_), 0, 0, 1, 1, 0, 0, 0);
        readerWindow_ = XCreateSimpleWindow(reader_, DefaultRootWindow(reader_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(reader_, readerWindow_, PropertyChangeMask);
        clipboard_ = XInternAtom(owner_, selection, False);
        readerClipboard_ = XInternAtom(reader_, selection, False);
        readerProperty_ = XInternAtom(reader_, "ZELK_CLIPBOARD_TRANSFER", False);
        XSync(owner_, False);
        XSync(reader_, False);
    }

    std::expected<void, DesktopError> start() {
        return events_.start(*ownerConnection_, [this] { return serve(); });
    }

    ~PasteboardX11() override {
        handOverToClipboardManager();
        events_.stop();
    }

    std::optional<DesktopError> failure() const override {
        if (auto lost = ownerConnection_->lossError()) {
            return lost;
        }
        return readerConnection_->lossError();
    }

    std::optional<std::string> string() override {
        {
            std::lock_guard lock(mutex_);
            if (stillOwning()) {
                return textOf(served_);
            }
        }
        std::lock_guard lock(readerMutex_);
        if (readerConnection_->isLost()) {
            return std::nullopt;
        }
        const auto deadline = Clock::now() + kConversionTimeout;
        for (std::string_view target : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"}) {
            const auto reply = convert(std::string(target), deadline);
            if (reply && reply->format == 8) {
                return target == "STRING" ? latin1ToUtf8(reply->bytes) : reply->bytes;
            }
            if (Clock::now() >= deadline) {
                break;
            }
        }
        return std::nullopt;
    }

    std::vector<PasteboardItem> items() override {
        snapshotStatus_ = PasteboardSnapshotStatus::read;
        {
            std::lock_guard lock(mutex_);
            if (stillOwning()) {
                return served_.empty() ? std::vector<PasteboardItem>{} : std::vector{PasteboardItem{served_}};
            }
        }
        std::lock_guard lock(readerMutex_);
        if (readerConnection_->isLost()) {
            snapshotStatus_ = PasteboardSnapshotStatus::nothingReadable;
            return {};
        }
        if (XGetSelectionOwner(reader_, readerClipboard_) == None) {
            snapshotStatus_ = PasteboardSnapshotStatus::noOwner;
            return {};
        }
        const auto deadline = Clock::now() + kSnapshotBudget;
        const auto targetsDeadline = Clock::now() + kConversionTimeout;
        const auto targets = convert("TARGETS", targetsDeadline);
        if (!targets || targets->format != 32) {
            snapshotStatus_ = !targets && ranOut(targetsDeadline)
                                  ? PasteboardSnapshotStatus::ownerDidNotAnswer
                                  : PasteboardSnapshotStatus::nothingReadable;
            return {};
        }
        std::vector<Atom> atoms(targets->bytes.size() / sizeof(long));
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            long value = 0;
            std::memcpy(&value, targets->bytes.data() + i * sizeof(long), sizeof(long));
            atoms[i] = static_cast<Atom>(value);
        }
        PasteboardItem item;
        for (Atom atom : atoms) {
            // Each name costs a round trip, so a long list of made-up formats stops here too.
            if (Clock::now() >= deadline || readerConnection_->isLost()) {
                break;
            }
            char* rawName = XGetAtomName(reader_, atom);
            if (rawName == nullptr) {
                continue;
            }
            const std::string name = rawName;
            XFree(rawName);
            const bool seen = std::any_of(item.entries.begin(), item.entries.end(),
                                          [&](const auto& entry) { return entry.first == name; });
            if (seen || isMetaTarget(name)) {
                continue;
            }
            // Formats of 16 and 32 bits hold atoms and numbers of the old owner's connection,
            // which mean nothing once it is gone.
            if (auto reply = convert(name, deadline); reply && reply->format == 8) {
                item.entries.emplace_back(name, std::move(reply->bytes));
            }
        }
        if (item.entries.empty()) {
            snapshotStatus_ = ranOut(deadline) ? PasteboardSnapshotStatus::ownerDidNotAnswer
                                                       : PasteboardSnapshotStatus::nothingReadable;
            return {};
        }
        return {item};
    }

    PasteboardSnapshotStatus lastSnapshotStatus() const override { return snapshotStatus_; }

    std::int64_t changeCount() override {
        std::lock_guard lock(mutex_);
        stillOwning();
        return changes_;
    }

    void clearContents() override {
        std::lock_guard lock(mutex_);
        ++changes_;
        served_.clear();
        owning_ = false;
        if (!ownerConnection_->isLost()) {
            XSetSelectionOwner(owner_, clipboard_, None, CurrentTime);
            // A round trip, so that a read on the other connection cannot overtake it.
            XSync(owner_, False);
            events_.wake();
        }
    }

    bool setString(const std::string& text) override {
        return own({{"UTF8_STRING", text}, {"text/plain;charset=utf-8", text}});
    }

    bool writeItems(const std::vector<PasteboardItem>& items) override {
        // The selection holds one item; the formats of further items join it unless the first
        // already has them.
        Entries entries;
        for (const auto& item : items) {
            for (const auto& entry : item.entries) {
                const bool seen = std::any_of(entries.begin(), entries.end(),
                                              [&](const auto& other) { return other.first == entry.first; });
                if (!seen) {
                    entries.push_back(entry);
                }
            }
        }
        if (entries.empty()) {
            clearContents();
            return true;
        }
        return own(std::move(entries));
    }

  private:
    static std::optional<std::string> textOf(const Entries& entries) {
        for (std::string_view target : kTextTargets) {
            for (const auto& [type, data] : entries) {
                if (type == target) {
                    return target == "STRING" ? latin1ToUtf8(data) : data;
                }
            }
        }
        return std::nullopt;
    }

    bool own(Entries entries) {
        std::lock_guard lock(mutex_);
        ++changes_;
        if (ownerConnection_->isLost()) {
            owning_ = false;
            served_.clear();
            return false;
        }
        served_ = std::move(entries);
        XSetSelectionOwner(owner_, clipboard_, ownerWindow_, CurrentTime);
        owning_ = XGetSelectionOwner(owner_, clipboard_) == ownerWindow_ && !ownerConnection_->isLost();
        if (!owning_) {
            served_.clear();
        }
        events_.wake();
        return owning_;
    }

    // What this process serves goes away with it. Where the session runs a clipboard manager,
    // it is asked to keep a copy first (the manager reads the content while we still serve it),
    // so the user's clipboard outlives the app.
    void handOverToClipboardManager() {
        std::unique_lock lock(mutex_);
        if (ownerConnection_->isLost() || !stillOwning()) {
            return;
        }
        const Atom manager = XInternAtom(owner_, "CLIPBOARD_MANAGER", False);
        if (XGetSelectionOwner(owner_, manager) == None) {
            return;
        }
        // The targets to keep, as the request's parameter.
        std::vector<long> targets;
        for (const auto& entry : served_) {
            targets.push_back(static_cast<long>(XInternAtom(owner_, entry.first.c_str(), False)));
        }
        const Atom parameter = XInternAtom(owner_, "ZELK_SAVE_TARGETS", False);
        XChangeProperty(owner_, ownerWindow_, parameter, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()), static_cast<int>(targets.size()));
        managerSelection_ = manager;
        handedOver_ = false;
        XConvertSelection(owner_, manager, XInternAtom(owner_, "SAVE_TARGETS", False), parameter, ownerWindow_,
                          CurrentTime);
        XFlush(owner_);
        events_.wake();
        // A manager that never answers costs the shutdown this much, no more.
        handOverDone_.wait_for(lock, std::chrono::seconds(2),
                               [this] { return handedOver_ || ownerConnection_->isLost(); });
        managerSelection_ = None;
    }

    // ---- owner side (serving thread) ----

    // One round on the serving thread.
    bool serve() {
        std::lock_guard lock(mutex_);
        while (!ownerConnection_->isLost() && XPending(owner_) > 0) {
            XEvent event;
            XNextEvent(owner_, &event);
            if (event.type == SelectionRequest) {
                answer(event.xselectionrequest);
            } else if (event.type == SelectionClear && event.xselectionclear.selection == clipboard_) {
                lost();
            } else if (event.type == SelectionNotify && managerSelection_ != None &&
                       event.xselection.selection == managerSelection_) {
                handedOver_ = true;
                handOverDone_.notify_all();
            }
        }
        // Errors here come from requestors that vanished before their answer.
        takeErrors(owner_, 0);
        return true;
    }

    // Asks the server rather than trusting owning_: the notice that another client took the
    // selection reaches the serving thread a little later. Call with mutex_ held.
    bool stillOwning() {
        if (!owning_) {
            return false;
        }
        if (ownerConnection_->isLost() || XGetSelectionOwner(owner_, clipboard_) != ownerWindow_ ||
            ownerConnection_->isLost()) {
            // A lost server took the selection with it.
            owning_ = false;
            served_.clear();
            ++changes_;
            events_.wake(); // the round trip may have queued requests
        }
        return owning_;
    }

    void lost() {
        // A clear that was queued before we took the selection back is stale; stillOwning()
        // tells the two apart.
        stillOwning();
    }

    void answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = owner_;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // Obsolete clients name no property and expect the target's name.
        const Atom property = request.property != None ? request.property : request.target;
        reply.property = None;
        if (owning_ && request.selection == clipboard_ &&
            provide(request.requestor, request.target, property)) {
            reply.property = property;
        }
        XSendEvent(owner_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(owner_);
    }

    bool provide(Window requestor, Atom target, Atom property) {
        char* rawName = XGetAtomName(owner_, target);
        if (rawName == nullptr) {
            return false;
        }
        const std::string name = rawName;
        XFree(rawName);
        if (name == "TARGETS") {
            std::vector<long> atoms{static_cast<long>(XInternAtom(owner_, "TARGETS", False))};
            for (const auto& entry : served_) {
                atoms.push_back(static_cast<long>(XInternAtom(owner_, entry.first.c_str(), False)));
            }
            const auto text = textOf(served_);
            if (text) {
                for (std::string_view alias : kTextTargets) {
                    // Only what a request would get: text outside Latin-1 has no STRING form.
                    if (alias == "STRING" && !utf8ToLatin1(*text)) {
                        continue;
                    }
                    const Atom atom = XInternAtom(owner_, std::string(alias).c_str(), False);
                    if (std::find(atoms.begin(), atoms.end(), static_cast<long>(atom)) == atoms.end()) {
                        atoms.push_back(static_cast<long>(atom));
                    }
                }
            }
            XChangeProperty(owner_, requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()),
                            static_cast<int>(atoms.size()));
            return true;
        }
        std::optional<std::string> data;
        Atom type = target;
        for (const auto& [entryType, bytes] : served_) {
            if (entryType == name) {
                data = bytes;
                break;
            }
        }
        if (!data && std::find(kTextTargets.begin(), kTextTargets.end(), name) != kTextTargets.end()) {
            if (const auto text = textOf(served_)) {
                data = name == "STRING" ? utf8ToLatin1(*text) : text;
            }
        }
        if (!data) {
            return false;
        }
        if (name == "TEXT") {
            type = XInternAtom(owner_, "UTF8_STRING", False);
        }
        // Larger data would need the incremental protocol, which this owner does not speak.
        const long limit = std::max(XExtendedMaxRequestSize(owner_), XMaxRequestSize(owner_)) * 4 - 64;
        if (static_cast<long>(data->size()) > limit || data->size() > static_cast<std::size_t>(INT_MAX)) {
            return false;
        }
        XChangeProperty(owner_, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
        return true;
    }

    // ---- reader side (calling thread) ----

    std::optional<Reply> convert(const std::string& target, Clock::time_point deadline) {
        const Atom targetAtom = XInternAtom(reader_, target.c_str(), False);
        XDeleteProperty(reader_, readerWindow_, readerProperty_);
        XConvertSelection(reader_, readerClipboard_, targetAtom, readerProperty_, readerWindow_, CurrentTime);
        XFlush(reader_);
        XEvent event;
        if (!waitFor(SelectionNotify, deadline, event)) {
            return std::nullopt;
        }
        if (event.xselection.property == None) {
            return std::nullopt;
        }
        // Property notices of earlier transfers must not pass for pieces of this one.
        while (XCheckTypedWindowEvent(reader_, readerWindow_, PropertyNotify, &event)) {
        }
        auto reply = readProperty(true);
        if (!reply) {
            return std::nullopt;
        }
        if (reply->type == XInternAtom(reader_, "INCR", False)) {
            return readIncrementally(deadline);
        }
        return reply;
    }

    // The owner sends large data in pieces, each written after we delete the previous one.
    std::optional<Reply> readIncrementally(Clock::time_point deadline) {
        Reply whole;
        while (true) {
            XEvent event;
            if (!waitFor(PropertyNotify, deadline, event)) {
                return std::nullopt;
            }
            if (event.xproperty.atom != readerProperty_ || event.xproperty.state != PropertyNewValue) {
                continue;
            }
            auto piece = readProperty(true);
            if (!piece) {
                return std::nullopt;
            }
            if (piece->bytes.empty()) {
                return whole;
            }
            whole.type = piece->type;
            whole.format = piece->format;
            whole.bytes += piece->bytes;
        }
    }

    std::optional<Reply> readProperty(bool remove) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(reader_, readerWindow_, readerProperty_, 0, LONG_MAX / 4,
                               remove ? True : False, AnyPropertyType, &type, &format, &count, &remaining,
                               &data) != Success) {
            return std::nullopt;
        }
        Reply reply;
        reply.type = type;
        reply.format = format;
        if (data != nullptr) {
            // Xlib hands 32-bit items back as longs.
            const std::size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
            reply.bytes.assign(reinterpret_cast<const char*>(data), count * unit);
            XFree(data);
        }
        if (type == None) {
            return std::nullopt;
        }
        return reply;
    }

    bool waitFor(int type, Clock::time_point deadline, XEvent& event) {
        while (true) {
            if (readerConnection_->isLost()) {
                return false;
            }
            if (XCheckTypedWindowEvent(reader_, readerWindow_, type, &event)) {
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd fd{ConnectionNumber(reader_), POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
                return false;
            }
            XEventsQueued(reader_, QueuedAfterReading);
        }
    }

    std::mutex mutex_; // owner connection, served_, owning_, changes_, the hand-over state
    std::condition_variable handOverDone_;
    Atom managerSelection_ = None;
    bool handedOver_ = false;
    std::unique_ptr<X11Connection> ownerConnection_;
    Display* owner_;
    Window ownerWindow_ = 0;
    Atom clipboard_ = None;
    Entries served_;
    bool owning_ = false;
    std::int64_t changes_ = 0;

    std::mutex readerMutex_;
    std::unique_ptr<X11Connection> readerConnection_;
    Display* reader_;
    Window readerWindow_ = 0;
    Atom readerClipboard_ = None;
    Atom readerProperty_ = None;
    // The last snapshot's outcome, whichever thread took it.
    std::atomic<PasteboardSnapshotStatus> snapshotStatus_{PasteboardSnapshotStatus::read};

    // Declared last: its thread stops before anything it uses goes.
    X11EventThread events_;
};

} // namespace

namespace {

DesktopResult<Pasteboard> openSelection(const char* selection) {
    auto owner = X11Connection::open();
    if (!owner) {
        return std::unexpected(owner.error());
    }
    auto reader = X11Connection::open((*owner)->name());
    if (!reader) {
        return std::unexpected(reader.error());
    }
    auto pasteboard = std::make_unique<PasteboardX11>(std::move(*owner), std::move(*reader), selection);
    if (auto started = pasteboard->start(); !started) {
        return std::unexpected(started.error());
    }
    return pasteboard;
}

} // namespace

DesktopResult<Pasteboard> newPasteboard() {
    return openSelection("CLIPBOARD");
}

DesktopResult<Pasteboard> newPrimarySelection() {
    return openSelection("PRIMARY");
}

} // namespace zelk::platform::x11
