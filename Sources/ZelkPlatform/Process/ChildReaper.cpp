#include "ZelkPlatform/Process/ChildReaper.hpp"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zelk::platform {

ChildReaper::ChildReaper() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wakeFd_.valid()) {
        throw std::system_error(errno, std::generic_category(), "cannot create the child reaper's wake-up");
    }
}

ChildReaper::~ChildReaper() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    if (thread_.joinable()) {
        thread_.join();
    }
    for (Subprocess& child : children_) {
        if (!child.tryWait()) {
            child.release();
        }
    }
}

ChildReaper& ChildReaper::shared() {
    static ChildReaper reaper;
    return reaper;
}

void ChildReaper::adopt(Subprocess child) {
    std::lock_guard lock(mutex_);
    children_.push_back(std::move(child));
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to wait with now: the child waits in the list for the next adoption.
        }
    }
    wake();
}

std::size_t ChildReaper::pendingCount() const {
    std::lock_guard lock(mutex_);
    return children_.size();
}

void ChildReaper::wake() const {
    const std::uint64_t one = 1;
    // A full counter already means "look again": the write may fail harmlessly.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_.get(), &one, sizeof one);
}

std::vector<int> ChildReaper::reapEnded() {
    std::lock_guard lock(mutex_);
    std::erase_if(children_, [](Subprocess& child) { return child.tryWait().has_value(); });
    std::vector<int> fds{wakeFd_.get()};
    if (stopping_) {
        fds.clear();
        return fds;
    }
    for (const Subprocess& child : children_) {
        fds.push_back(child.pidfd());
    }
    return fds;
}

void ChildReaper::run() {
    for (;;) {
        // Only this thread removes children, so the descriptors stay open while it polls them.
        const std::vector<int> fds = reapEnded();
        if (fds.empty()) {
            return;
        }
        std::vector<pollfd> polled;
        polled.reserve(fds.size());
        for (const int fd : fds) {
            polled.push_back(pollfd{fd, POLLIN, 0});
        }
        if (::poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if (polled.front().revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wakeFd_.get(), &count, sizeof count);
        }
    }
}

} // namespace zelk::platform
