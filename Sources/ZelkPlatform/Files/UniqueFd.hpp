#pragma once

#include <utility>

namespace zelk::platform {

// Owns one file descriptor and closes it once. close() is never retried: after EINTR the
// descriptor is already gone on Linux, and a retry could close a descriptor another thread just
// opened.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) noexcept;
    // Closes now and reports close()'s own result (0, or -1 with errno), for callers that must
    // know whether buffered writes reached the file system.
    int close() noexcept;

  private:
    int fd_ = -1;
};

} // namespace zelk::platform
