#include "ZelkPlatform/Files/UniqueFd.hpp"

#include <unistd.h>

namespace zelk::platform {

void UniqueFd::reset(int fd) noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

int UniqueFd::close() noexcept {
    if (fd_ < 0) {
        return 0;
    }
    return ::close(std::exchange(fd_, -1));
}

} // namespace zelk::platform
