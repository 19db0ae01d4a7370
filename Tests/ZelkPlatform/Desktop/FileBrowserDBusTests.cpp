#include "ZelkPlatform/Desktop/FileBrowser.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk::platform {
namespace {

// A file manager on the session bus: owns org.freedesktop.FileManager1 and records every
// ShowItems call (its URIs and its startup id).
class FakeFileManager {
  public:
    FakeFileManager() {
        if (sd_bus_open_user(&bus_) < 0) {
            throw std::runtime_error("no session bus: run the D-Bus tests under scripts/with-services");
        }
        sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/FileManager1",
                                 "org.freedesktop.FileManager1", kVtable, this);
        if (sd_bus_request_name(bus_, "org.freedesktop.FileManager1", 0) < 0) {
            throw std::runtime_error("cannot own org.freedesktop.FileManager1");
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeFileManager() {
        stop_ = true;
        const std::uint64_t one = 1;
        while (::write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
        sd_bus_flush_close_unref(bus_);
    }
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

    void serve() {
        while (!stop_) {
            while (sd_bus_process(bus_, nullptr) > 0) {
            }
            pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0},
                             {wake_.get(), POLLIN, 0}};
            ::poll(fds, 2, 1000);
        }
    }

    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("ShowItems", "ass", "", &FakeFileManager::onShowItems, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    sd_bus* bus_ = nullptr;
    UniqueFd wake_{::eventfd(0, EFD_CLOEXEC)};
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<std::vector<std::string>> calls_;
    std::thread thread_;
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
