#pragma once

#include <exception>
#include <string>

namespace zelk::platform {

// Why a program could not be started: names the program and the cause, as in "cannot launch
// xdg-open: not found on PATH".
class LaunchError : public std::exception {
  public:
    LaunchError(std::string program, std::string cause);

    const std::string& program() const { return program_; }
    const std::string& cause() const { return cause_; }
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const LaunchError& a, const LaunchError& b) {
        return a.program_ == b.program_ && a.cause_ == b.cause_;
    }

  private:
    std::string program_;
    std::string cause_;
    std::string description_;
};

} // namespace zelk::platform
