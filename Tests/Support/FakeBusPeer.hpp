#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include <systemd/sd-bus.h>

namespace zelk::testing {

// The other end of a D-Bus test: a connection of its own to the session bus that a fake peer
// sets up (matches, objects, names) and then serves on a thread of its own until it goes.
// Header-only so that only the D-Bus test programs, which link the bus library, see it.
class FakeBusPeer {
  public:
    FakeBusPeer() {
        if (sd_bus_open_user(&bus_) < 0) {
            throw std::runtime_error("no session bus: run the D-Bus tests under scripts/with-services");
        }
    }
    ~FakeBusPeer() {
        stop();
        ::close(wake_);
        sd_bus_flush_close_unref(bus_);
    }
    FakeBusPeer(const FakeBusPeer&) = delete;
    FakeBusPeer& operator=(const FakeBusPeer&) = delete;

    sd_bus* bus() const { return bus_; }

    // Starts serving; everything the peer answers must be in place before.
    void start() {
        thread_ = std::thread([this] { serve(); });
    }

    // Stops serving and joins; the owner calls it first in its destructor, so that no callback
    // runs while the owner's members go.
    void stop() {
        if (!thread_.joinable()) {
            return;
        }
        stop_ = true;
        const std::uint64_t one = 1;
        while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
    }

  private:
    void serve() {
        while (!stop_) {
            while (sd_bus_process(bus_, nullptr) > 0) {
            }
            pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0},
                             {wake_, POLLIN, 0}};
            ::poll(fds, 2, 1000);
        }
    }

    sd_bus* bus_ = nullptr;
    int wake_ = ::eventfd(0, EFD_CLOEXEC);
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace zelk::testing
