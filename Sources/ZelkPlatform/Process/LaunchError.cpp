#include "ZelkPlatform/Process/LaunchError.hpp"

#include <utility>

namespace zelk::platform {

LaunchError::LaunchError(std::string program, std::string cause)
    : program_(std::move(program)), cause_(std::move(cause)),
      description_(program_.empty() ? "cannot launch: " + cause_
                                    : "cannot launch " + program_ + ": " + cause_) {}

} // namespace zelk::platform
