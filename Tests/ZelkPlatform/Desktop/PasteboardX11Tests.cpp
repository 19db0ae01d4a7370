#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/CommandOutput.hpp"
#include "Support/ResourceBound.hpp"

#include "Support/X11Desktop.hpp"
#include "ZelkPlatform/Desktop/DesktopInput.hpp"

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;

// Runs a shell command; its standard output, or nullopt when it failed.
std::optional<std::string> run(const std::string& command) {
    return zelk::testing::commandOutput(command);
}

std::optional<std::string> xclipRead(const std::string& target = "UTF8_STRING") {
    return run("timeout 5 xclip -selection clipboard -o -t " + target + " 2>/dev/null");
}

// xclip stays in the background as the selection's owner until someone else takes it.
void xclipWrite(const std::string& path, const std::string& target) {
    ASSERT_TRUE(
        run("timeout 20 xclip -selection clipboard -t " + target + " -i " + path + " >/dev/null 2>&1 &"));
}

template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

class X11Pasteboard : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-services"; }

    std::string tempFile(const std::string& content) {
        const std::string path = ::testing::TempDir() + "/clip-" + std::to_string(counter_++);
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        return path;
    }

  private:
    int counter_ = 0;
};

TEST_F(X11Pasteboard, OtherClientsReadWhatWeOwnAndWeReadWhatTheyOwn) {
    auto pasteboard = testing::opened(makeSystemPasteboard());
    ASSERT_TRUE(pasteboard);
    ASSERT_TRUE(pasteboard->setString("gr\xC3\xBC\xC3\x9F dich"));
    EXPECT_EQ(xclipRead(), "gr\xC3\xBC\xC3\x9F dich");
    EXPECT_EQ(xclipRead("STRING"), "gr\xFC\xDF dich") << "STRING is Latin-1";
    EXPECT_EQ(pasteboard->string(), "gr\xC3\xBC\xC3\x9F dich");

    const auto before = pasteboard->changeCount();
    xclipWrite(tempFile("from xclip"), "UTF8_STRING");
    EXPECT_TRUE(eventually([&] { return pasteboard->changeCount() != before; }))
        << "losing the selection counts as a change";
    EXPECT_TRUE(eventually([&] { return pasteboard->string() == "from xclip"; }));

    pasteboard->clearContents();
    EXPECT_EQ(pasteboard->string(), std::nullopt);
    EXPECT_TRUE(pasteboard->items().empty());
}

TEST_F(X11Pasteboard, SnapshotsKeepEveryReadableFormatAndRestoreThem) {
    auto original = testing::opened(makeSystemPasteboard());
    ASSERT_TRUE(original);
    const std::string png("\x89PNG\r\n\x1a\n\0\0binary", 16);
    const PasteboardItem item{
        {{"image/png", png}, {"UTF8_STRING", "caption"}, {"text/html", "<b>caption</b>"}}};
    ASSERT_TRUE(original->writeItems({item}));

    auto expander = testing::opened(makeSystemPasteboard());
    ASSERT_TRUE(expander);
    const auto snapshot = expander->items();
    ASSERT_EQ(snapshot.size(), 1u);
    // Every format in the owner's order. The other names text is offered under hold the same
    // text, which is kept once: serving it again offers them all.
    EXPECT_EQ(snapshot[0].entries, item.entries);

    ASSERT_TRUE(expander->setString("expansion"));
    EXPECT_EQ(original->string(), "expansion");
    ASSERT_TRUE(expander->writeItems(snapshot));
    original.reset();
    EXPECT_EQ(xclipRead("image/png"), png);
    EXPECT_EQ(xclipRead("text/html"), "<b>caption</b>");
    EXPECT_EQ(xclipRead(), "caption");
}

TEST_F(X11Pasteboard, ReadsDataSentInPieces) {
    // Large enough that xclip hands it over incrementally.
    std::string large(3 * 1024 * 1024, 'x');
    for (std::size_t i = 0; i < large.size(); i += 997) {
        large[i] = static_cast<char>('a' + i % 26);
    }
    xclipWrite(tempFile(large), "UTF8_STRING");
    auto pasteboard = testing::opened(makeSystemPasteboard());
    ASSERT_TRUE(pasteboard);
    std::optional<std::string> read;
    EXPECT_TRUE(eventually([&] {
        read = pasteboard->string();
        return read && read->size() == large.size();
    }));
    EXPECT_TRUE(read && *read == large);
}

// Clipboards far above the server's largest request go both ways in pieces: a snapshot of what
// xclip owns reads it whole, and once we own it again, xclip reads every byte back. While we
// serve it, we keep one copy of it and little more; a snapshot with a limit below its size stops
// without reading it, and the clipboard still reads whole afterwards.
TEST_F(X11Pasteboard, LargeClipboardsGoBothWaysInPieces) {
    auto pasteboard = testing::opened(makeSystemPasteboard());
    ASSERT_TRUE(pasteboard);
    // The cheaper row first: the peak only grows.
    for (const std::size_t size : {std::size_t{20'000'000}, std::size_t{100'000'000}}) {
        SCOPED_TRACE(size);
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            data[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
        }
        const std::string in = tempFile(data);
        data.clear();
        data.shrink_to_fit();
        const std::string out = in + ".out";
        // Whether another client reads the file's bytes from the clipboard.
        const auto clipboardHolds = [&] {
            return run("timeout 10 xclip -selection clipboard -o -t UTF8_STRING > " + out + " && cmp -s " +
                       in + " " + out + " && echo same") == "same\n";
        };
        xclipWrite(in, "UTF8_STRING");
        ASSERT_TRUE(eventually(clipboardHolds, 30s));
        EXPECT_EQ(pasteboard->itemsWithin(size - 1), std::nullopt) << "one byte above the limit";
        // xclip serves one reader at a time, and waits for the one that went away: a fresh owner.
        xclipWrite(in, "UTF8_STRING");
        ASSERT_TRUE(eventually(clipboardHolds, 30s));

        const auto use = zelk::test::measureResources([&] {
            auto snapshot = pasteboard->itemsWithin(size);
            ASSERT_TRUE(snapshot.has_value());
            ASSERT_EQ(snapshot->size(), 1u);
            ASSERT_EQ((*snapshot)[0].entries.size(), 1u);
            EXPECT_EQ((*snapshot)[0].entries[0].first, "UTF8_STRING");
            EXPECT_EQ((*snapshot)[0].entries[0].second.size(), size);
            ASSERT_TRUE(pasteboard->writeItems(*snapshot));
            snapshot.reset();
            EXPECT_TRUE(clipboardHolds());
        });
        std::remove(in.c_str());
        std::remove(out.c_str());
        // The snapshot, its copy on the clipboard: twice the data and some room. Serving it in
        // one piece, or a piece copied per request, would cost more.
        EXPECT_LE(use.peakGrowthBytes, zelk::test::boundBytes(2 * size + zelk::test::mebibytes(48)));
        pasteboard->clearContents();
    }
}

// Owns the clipboard and offers a long list of formats that do not exist, serving none of them.
class FloodingOwner {
  public:
    explicit FloodingOwner(std::size_t formats) : atoms_(formats) {
        for (std::size_t i = 0; i < formats; ++i) {
            atoms_[i] = static_cast<long>(0x10000000 + i);
        }
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            return;
        }
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        targets_ = XInternAtom(display_, "TARGETS", False);
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
        thread_ = std::thread([this] { serve(); });
    }
    ~FloodingOwner() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (display_ != nullptr) {
            XDestroyWindow(display_, window_);
            XCloseDisplay(display_);
        }
    }

    bool owns() const { return display_ != nullptr; }

  private:
    void serve() {
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest) {
                    answer(event.xselectionrequest);
                }
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    void answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        if (request.target == targets_) {
            XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms_.data()),
                            static_cast<int>(atoms_.size()));
            reply.property = request.property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(display_);
    }

    std::vector<long> atoms_;
    Display* display_ = nullptr;
    Window window_ = 0;
    Atom clipboard_ = None;
    Atom targets_ = None;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

TEST_F(X11Pasteboard, ASnapshotOfEndlessFormatsEndsWithinItsBudget) {
    // Created first: it sets up Xlib for threads before the owner's connection opens.
    auto pasteboard = testing::opened(makeSystemPasteboard());
    ASSERT_TRUE(pasteboard);
    const FloodingOwner owner(1'000'000);
    ASSERT_TRUE(owner.owns());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(pasteboard->items().empty());
    // The snapshot budget is 2.5 s; asking for every name would take many times that.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);
}

} // namespace
} // namespace zelk::platform

namespace zelk::platform {
namespace {

TEST_F(X11Pasteboard, EveryTargetOfferedIsServed) {
    auto pasteboard = testing::opened(makeSystemPasteboard());
    ASSERT_TRUE(pasteboard);
    // Latin-1 text has every text form; text beyond it has no STRING form, so none is offered.
    for (const std::string& text :
         {std::string("plain caf\xC3\xA9"), std::string("\xC2\xAF\\_(\xE3\x83\x84)_/\xC2\xAF")}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(pasteboard->setString(text));
        const auto targets = xclipRead("TARGETS");
        ASSERT_TRUE(targets.has_value());
        std::size_t start = 0;
        int served = 0;
        while (start < targets->size()) {
            const std::size_t end = std::min(targets->find('\n', start), targets->size());
            const std::string target = targets->substr(start, end - start);
            start = end + 1;
            if (target.empty() || target == "TARGETS") {
                continue;
            }
            EXPECT_TRUE(xclipRead(target).has_value()) << "offered but not served: " << target;
            ++served;
        }
        EXPECT_GE(served, 3) << *targets;
    }
}

TEST_F(X11Pasteboard, AnOwnerThatNeverAnswersIsGivenUpOnWithinTheLimit) {
    auto pasteboard = testing::opened(makeSystemPasteboard());
    auto primary = testing::opened(makePrimarySelection());
    ASSERT_TRUE(pasteboard && primary);
    const zelk::testing::DeafSelectionOwner deaf({"CLIPBOARD", "PRIMARY"});
    ASSERT_TRUE(deaf.ownsAll());

    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(pasteboard->items().empty());
    // The list of formats is asked for within the one-second limit, not the whole snapshot budget.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1800ms);
    EXPECT_EQ(pasteboard->lastSnapshotStatus(), PasteboardSnapshotStatus::ownerDidNotAnswer);
    started = std::chrono::steady_clock::now();
    EXPECT_EQ(primary->string(), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1800ms);

    // Taking the selection from it works as from any owner, and the app's owner serves it.
    ASSERT_TRUE(pasteboard->setString("taken"));
    EXPECT_EQ(xclipRead(), "taken");
}

// An empty snapshot says why it is empty, so the expander's log can.
TEST_F(X11Pasteboard, ASnapshotTellsAClipboardWithoutOwnerFromOneThatWasRead) {
    auto pasteboard = testing::opened(makeSystemPasteboard());
    ASSERT_TRUE(pasteboard);
    ASSERT_TRUE(run("printf 'x' | timeout 20 xclip -selection clipboard -i >/dev/null 2>&1 &"));
    ASSERT_TRUE(eventually([&] { return pasteboard->string() == "x"; }));
    EXPECT_FALSE(pasteboard->items().empty());
    EXPECT_EQ(pasteboard->lastSnapshotStatus(), PasteboardSnapshotStatus::read);
    // The owner goes away (xclip ends when it loses the selection to the app) and the app lets go.
    ASSERT_TRUE(pasteboard->setString("ours"));
    pasteboard->clearContents();
    ASSERT_TRUE(eventually([&] { return !pasteboard->string().has_value(); }));
    EXPECT_TRUE(pasteboard->items().empty());
    EXPECT_EQ(pasteboard->lastSnapshotStatus(), PasteboardSnapshotStatus::noOwner);
}

TEST_F(X11Pasteboard, ThePrimarySelectionIsReadApartFromTheClipboard) {
    auto pasteboard = testing::opened(makeSystemPasteboard());
    auto primary = testing::opened(makePrimarySelection());
    ASSERT_TRUE(pasteboard && primary);
    ASSERT_TRUE(pasteboard->setString("on the clipboard"));
    ASSERT_TRUE(run("printf 'selected words' | timeout 20 xclip -selection primary -i >/dev/null 2>&1 &"));
    EXPECT_TRUE(eventually([&] { return primary->string() == "selected words"; }));
    EXPECT_EQ(pasteboard->string(), "on the clipboard");
}

} // namespace
} // namespace zelk::platform
