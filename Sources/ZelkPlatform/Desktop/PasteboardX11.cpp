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
// What we serve, shared with the transfers that are still sending it, so that neither a large
// request nor a new copy while one is under way copies it.
using Data = std::shared_ptr<const std::string>;
using ServedEntries = std::vector<std::pair<std::string, Data>>;

// An owner that has not answered within this time is treated as holding nothing. A snapshot asks
// for the list of formats within the same limit, and for all of their data within the budget.
constexpr auto kConversionTimeout = std::chrono::milliseconds(1000);
constexpr auto kSnapshotBudget = std::chrono::milliseconds(2500);
// Data sent in pieces goes one piece per round trip of the reader's; an owner or a reader that
// lets this much time pass between two pieces has given up.
constexpr auto kPieceTimeout = std::chrono::milliseconds(1000);
constexpr std::size_t kPieceBytes = std::size_t{4} << 20;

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

// Whether UTF-8 text has a Latin-1 form, without making it.
bool isLatin1(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if ((c != 0xC2 && c != 0xC3) || i + 1 >= text.size()) {
                return false;
            }
            ++i;
        }
    }
    return true;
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
    // The data was above the reader's limit: nothing of it was kept.
    bool tooLarge = false;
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
                const Data text = textOf(served_);
                return text ? std::optional<std::string>(*text) : std::nullopt;
            }
        }
        std::lock_guard lock(readerMutex_);
        if (readerConnection_->isLost()) {
            return std::nullopt;
        }
        const auto deadline = Clock::now() + kConversionTimeout;
        for (std::string_view target : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"}) {
            const auto reply = convert(std::string(target), deadline, SIZE_MAX);
            if (reply && reply->format == 8 && !reply->tooLarge) {
                return target == "STRING" ? latin1ToUtf8(reply->bytes) : reply->bytes;
            }
            if (Clock::now() >= deadline) {
                break;
            }
        }
        return std::nullopt;
    }

    std::vector<PasteboardItem> items() override {
        return itemsWithin(SIZE_MAX).value_or(std::vector<PasteboardItem>{});
    }

    std::optional<std::vector<PasteboardItem>> itemsWithin(std::size_t byteLimit) override {
        snapshotStatus_ = PasteboardSnapshotStatus::read;
        {
            std::lock_guard lock(mutex_);
            if (stillOwning()) {
                PasteboardItem item;
                std::size_t total = 0;
                for (const auto& [type, data] : served_) {
                    total += data->size();
                    if (total > byteLimit) {
                        snapshotStatus_ = PasteboardSnapshotStatus::aboveCap;
                        return std::nullopt;
                    }
                    item.entries.emplace_back(type, *data);
                }
                return item.entries.empty() ? std::vector<PasteboardItem>{} : std::vector{std::move(item)};
            }
        }
        std::lock_guard lock(readerMutex_);
        if (readerConnection_->isLost()) {
            snapshotStatus_ = PasteboardSnapshotStatus::nothingReadable;
            return std::vector<PasteboardItem>{};
        }
        if (XGetSelectionOwner(reader_, readerClipboard_) == None) {
            snapshotStatus_ = PasteboardSnapshotStatus::noOwner;
            return std::vector<PasteboardItem>{};
        }
        const auto deadline = Clock::now() + kSnapshotBudget;
        const auto targetsDeadline = Clock::now() + kConversionTimeout;
        const auto targets = convert("TARGETS", targetsDeadline, SIZE_MAX);
        if (!targets || targets->format != 32 || targets->tooLarge) {
            snapshotStatus_ = !targets && ranOut(targetsDeadline)
                                  ? PasteboardSnapshotStatus::ownerDidNotAnswer
                                  : PasteboardSnapshotStatus::nothingReadable;
            return std::vector<PasteboardItem>{};
        }
        std::vector<Atom> atoms(targets->bytes.size() / sizeof(long));
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            long value = 0;
            std::memcpy(&value, targets->bytes.data() + i * sizeof(long), sizeof(long));
            atoms[i] = static_cast<Atom>(value);
        }
        std::vector<std::string> names;
        for (Atom atom : atoms) {
            // Each name costs a round trip, so a long list of made-up formats stops here too.
            if (Clock::now() >= deadline || readerConnection_->isLost()) {
                break;
            }
            char* rawName = XGetAtomName(reader_, atom);
            if (rawName == nullptr) {
                continue;
            }
            std::string name = rawName;
            XFree(rawName);
            if (!isMetaTarget(name) && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(std::move(name));
            }
        }
        // Text is kept in its best form only: the other names of text hold the same text (toolkits
        // offer five or more of them), and serving it again makes all of them from that one.
        const auto bestText =
            std::find_first_of(kTextTargets.begin(), kTextTargets.end(), names.begin(), names.end(),
                               [](std::string_view a, const std::string& b) { return a == b; });
        PasteboardItem item;
        std::size_t total = 0;
        for (const std::string& name : names) {
            if (Clock::now() >= deadline || readerConnection_->isLost()) {
                break;
            }
            if (bestText != kTextTargets.end() && name != *bestText &&
                std::find(kTextTargets.begin(), kTextTargets.end(), name) != kTextTargets.end()) {
                continue;
            }
            // Formats of 16 and 32 bits hold atoms and numbers of the old owner's connection,
            // which mean nothing once it is gone.
            auto reply = convert(name, deadline, byteLimit - total);
            if (reply && reply->tooLarge) {
                snapshotStatus_ = PasteboardSnapshotStatus::aboveCap;
                return std::nullopt;
            }
            if (reply && reply->format == 8) {
                total += reply->bytes.size();
                item.entries.emplace_back(name, std::move(reply->bytes));
            }
        }
        if (item.entries.empty()) {
            snapshotStatus_ = ranOut(deadline) ? PasteboardSnapshotStatus::ownerDidNotAnswer
                                               : PasteboardSnapshotStatus::nothingReadable;
            return std::vector<PasteboardItem>{};
        }
        return std::vector{std::move(item)};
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
    // The text as UTF-8; shared with the entry unless it had to be converted.
    static Data textOf(const ServedEntries& entries) {
        for (std::string_view target : kTextTargets) {
            for (const auto& [type, data] : entries) {
                if (type == target) {
                    return target == "STRING" ? std::make_shared<const std::string>(latin1ToUtf8(*data))
                                              : data;
                }
            }
        }
        return nullptr;
    }

    bool own(Entries entries) {
        std::lock_guard lock(mutex_);
        ++changes_;
        if (ownerConnection_->isLost()) {
            owning_ = false;
            served_.clear();
            return false;
        }
        served_.clear();
        for (auto& [type, data] : entries) {
            served_.emplace_back(std::move(type), std::make_shared<const std::string>(std::move(data)));
        }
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
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
                sendNextPiece(event.xproperty.window, event.xproperty.atom);
            } else if (event.type == DestroyNotify) {
                endTransfers(event.xdestroywindow.window);
            } else if (event.type == SelectionClear && event.xselectionclear.selection == clipboard_) {
                lost();
            } else if (event.type == SelectionNotify && managerSelection_ != None &&
                       event.xselection.selection == managerSelection_) {
                handedOver_ = true;
                handOverDone_.notify_all();
            }
        }
        // A reader that stopped taking the pieces holds on to nothing.
        const auto now = Clock::now();
        for (std::size_t i = transfers_.size(); i-- > 0;) {
            if (now - transfers_[i].lastPiece > 5 * kPieceTimeout) {
                const Window requestor = transfers_[i].requestor;
                transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
                stopWatching(requestor);
            }
        }
        // Errors here come from requestors that vanished before their answer.
        takeErrors(owner_, 0);
        return true;
    }

    // ---- data sent in pieces (ICCCM's INCR), serving thread, with mutex_ held ----

    // Data above the server's largest request goes in pieces: the requestor's property first
    // holds INCR with the size, and each time the requestor deletes it, the next piece takes its
    // place, the last one empty. The transfer shares the data, so memory stays at one copy
    // while any number of readers take it.
    struct Transfer {
        Window requestor = 0;
        Atom property = None;
        Atom type = None;
        Data data;
        std::size_t offset = 0;
        bool done = false;
        Clock::time_point lastPiece;
    };

    void startTransfer(Window requestor, Atom property, Atom type, Data data) {
        // A new request into the same property ends the one its requestor gave up on.
        std::erase_if(transfers_,
                      [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
        // Watched before the property changes, so that the requestor's delete cannot come first.
        XSelectInput(owner_, requestor, PropertyChangeMask | StructureNotifyMask);
        const long size = static_cast<long>(std::min<std::size_t>(data->size(), LONG_MAX));
        XChangeProperty(owner_, requestor, property, XInternAtom(owner_, "INCR", False), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        transfers_.push_back(Transfer{requestor, property, type, std::move(data), 0, false, Clock::now()});
    }

    void sendNextPiece(Window requestor, Atom property) {
        const auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        if (it == transfers_.end()) {
            return;
        }
        if (it->done) {
            // The requestor took the empty piece that ends it.
            transfers_.erase(it);
            stopWatching(requestor);
            return;
        }
        const std::size_t piece = std::min(kPieceBytes, it->data->size() - it->offset);
        XChangeProperty(owner_, requestor, property, it->type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(it->data->data() + it->offset),
                        static_cast<int>(piece));
        it->offset += piece;
        it->lastPiece = Clock::now();
        if (piece == 0) {
            it->done = true;
            it->data.reset();
        }
        XFlush(owner_);
    }

    void endTransfers(Window requestor) {
        std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == requestor; });
    }

    // The requestor's window is left alone once no transfer of ours goes to it.
    void stopWatching(Window requestor) {
        if (std::none_of(transfers_.begin(), transfers_.end(),
                         [&](const Transfer& t) { return t.requestor == requestor; })) {
            XSelectInput(owner_, requestor, NoEventMask);
            XFlush(owner_);
        }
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
            const Data text = textOf(served_);
            if (text) {
                for (std::string_view alias : kTextTargets) {
                    // Only what a request would get: text outside Latin-1 has no STRING form.
                    if (alias == "STRING" && !isLatin1(*text)) {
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
        Data data;
        Atom type = target;
        for (const auto& [entryType, bytes] : served_) {
            if (entryType == name) {
                data = bytes;
                break;
            }
        }
        if (!data && std::find(kTextTargets.begin(), kTextTargets.end(), name) != kTextTargets.end()) {
            if (Data text = textOf(served_)) {
                if (name != "STRING") {
                    data = std::move(text);
                } else if (auto latin1 = utf8ToLatin1(*text)) {
                    data = std::make_shared<const std::string>(std::move(*latin1));
                }
            }
        }
        if (!data) {
            return false;
        }
        if (name == "TEXT") {
            type = XInternAtom(owner_, "UTF8_STRING", False);
        }
        const long limit = std::max(XExtendedMaxRequestSize(owner_), XMaxRequestSize(owner_)) * 4 - 64;
        if (static_cast<long>(data->size()) > limit) {
            startTransfer(requestor, property, type, std::move(data));
            return true;
        }
        XChangeProperty(owner_, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
        return true;
    }

    // ---- reader side (calling thread) ----

    // Asks the owner for the target's data. `limit`: more bytes than this are not read (the reply
    // says tooLarge).
    std::optional<Reply> convert(const std::string& target, Clock::time_point deadline, std::size_t limit) {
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
        auto reply = readProperty(limit);
        if (!reply || reply->tooLarge) {
            return reply;
        }
        if (reply->type == XInternAtom(reader_, "INCR", False)) {
            // The owner's lower bound of the size: one allocation for all the pieces.
            std::size_t expected = 0;
            if (reply->format == 32 && reply->bytes.size() >= sizeof(long)) {
                long size = 0;
                std::memcpy(&size, reply->bytes.data(), sizeof(long));
                expected = size > 0 ? static_cast<std::size_t>(size) : 0;
            }
            return readIncrementally(expected, limit);
        }
        return reply;
    }

    // The owner sends large data in pieces, each written after we delete the previous one. Time
    // counts per piece: a large transfer that goes on goes on.
    std::optional<Reply> readIncrementally(std::size_t expected, std::size_t limit) {
        Reply whole;
        if (expected > limit) {
            return abandonTransfer();
        }
        whole.bytes.reserve(expected);
        while (true) {
            XEvent event;
            if (!waitFor(PropertyNotify, Clock::now() + kPieceTimeout, event)) {
                return std::nullopt;
            }
            if (event.xproperty.atom != readerProperty_ || event.xproperty.state != PropertyNewValue) {
                continue;
            }
            auto piece = readProperty(limit - whole.bytes.size());
            if (!piece) {
                return std::nullopt;
            }
            if (piece->tooLarge) {
                return abandonTransfer();
            }
            if (piece->bytes.empty()) {
                return whole;
            }
            whole.type = piece->type;
            whole.format = piece->format;
            whole.bytes += piece->bytes;
        }
    }

    // Stops taking an owner's pieces. It would write the next one into our property as soon as
    // anyone deleted it, the next transfer's start included: a fresh window leaves it writing to
    // one that is gone.
    std::optional<Reply> abandonTransfer() {
        const Window old = readerWindow_;
        readerWindow_ = XCreateSimpleWindow(reader_, DefaultRootWindow(reader_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(reader_, readerWindow_, PropertyChangeMask);
        XDestroyWindow(reader_, old);
        XSync(reader_, False);
        XEvent event;
        while (XCheckWindowEvent(reader_, old, PropertyChangeMask, &event) ||
               XCheckTypedWindowEvent(reader_, old, SelectionNotify, &event)) {
        }
        Reply reply;
        reply.tooLarge = true;
        return reply;
    }

    // Reads and deletes the property, unless it holds more than `limit` bytes: then it is only
    // deleted, and the reply says tooLarge.
    std::optional<Reply> readProperty(std::size_t limit) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // Its size first, so that data above the limit is never fetched.
        if (XGetWindowProperty(reader_, readerWindow_, readerProperty_, 0, 0, False, AnyPropertyType, &type,
                               &format, &count, &remaining, &data) != Success) {
            return std::nullopt;
        }
        if (data != nullptr) {
            XFree(data);
            data = nullptr;
        }
        if (type == None) {
            return std::nullopt;
        }
        if (remaining > limit) {
            XDeleteProperty(reader_, readerWindow_, readerProperty_);
            XFlush(reader_);
            Reply reply;
            reply.tooLarge = true;
            return reply;
        }
        if (XGetWindowProperty(reader_, readerWindow_, readerProperty_, 0, LONG_MAX / 4, True,
                               AnyPropertyType, &type, &format, &count, &remaining, &data) != Success) {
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
    ServedEntries served_;
    std::vector<Transfer> transfers_;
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
