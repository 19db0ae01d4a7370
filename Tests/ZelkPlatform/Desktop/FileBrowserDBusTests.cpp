#include "ZelkPlatform/Desktop/FileBrowser.hpp"

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include "Support/FakeBusPeer.hpp"

namespace zelk::platform {
namespace {

// A file manager on the session bus: owns org.freedesktop.FileManager1 and records every
// ShowItems call (its URIs and its startup id).
class FakeFileManager {
  public:
    FakeFileManager() {
        sd_bus* bus = peer_.bus();
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/FileManager1",
                                 "org.freedesktop.FileManager1", kVtable, this);
        if (sd_bus_request_name(bus, "org.freedesktop.FileManager1", 0) < 0) {
            throw std::runtime_error("cannot own org.freedesktop.FileManager1");
        }
        peer_.start();
    }
    ~FakeFileManager() { peer_.stop(); }
    FakeFileManager(const FakeFileManager&) = delete;
    FakeFileManager& operator=(const FakeFileManager&) = delete;

    std::vector<std::vector<std::string>> calls() const {
        std::lock_guard guard(lock_);
        return calls_;
    }

  private:
    static int onShowItems(sd_bus_message* message, void* self, sd_bus_error*) {
        std::vector<std::string> arguments;
        if (sd_bus_message_enter_container(message, 'a', "s") >= 0) {
            const char* uri = nullptr;
            while (sd_bus_message_read_basic(message, 's', &uri) > 0) {
                arguments.emplace_back(uri);
            }
            sd_bus_message_exit_container(message);
        }
        const char* startup = nullptr;
        if (sd_bus_message_read_basic(message, 's', &startup) > 0) {
            arguments.emplace_back(std::string("startup:") + startup);
        }
        auto* manager = static_cast<FakeFileManager*>(self);
        {
            std::lock_guard guard(manager->lock_);
            manager->calls_.push_back(std::move(arguments));
        }
        return sd_bus_reply_method_return(message, "");
    }

    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("ShowItems", "ass", "", &FakeFileManager::onShowItems, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    mutable std::mutex lock_;
    std::vector<std::vector<std::string>> calls_;
    zelk::testing::FakeBusPeer peer_; // last: it goes first, and with it every callback
};

TEST(FileBrowser, ShowsTheFileThroughTheFileManagerWithAPercentEncodedUri) {
    EXPECT_FALSE(showInFileBrowser("/tmp/nobody-answers")) << "no file manager owns the name yet";
    FakeFileManager manager;
    ASSERT_TRUE(showInFileBrowser("/tmp/Zelk Notes/ä#1.txt"));
    EXPECT_EQ(manager.calls(), (std::vector<std::vector<std::string>>{
                                   {"file:///tmp/Zelk%20Notes/%C3%A4%231.txt", "startup:"}}));
}

} // namespace
} // namespace zelk::platform
