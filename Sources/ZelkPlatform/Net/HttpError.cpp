#include "ZelkPlatform/Net/HttpError.hpp"

#include <utility>

namespace zelk::platform {

HttpError::HttpError(HttpErrorKind kind, std::string host, std::string description)
    : kind_(kind), host_(std::move(host)), description_(std::move(description)) {}

const char* HttpError::what() const noexcept { return description_.c_str(); }

} // namespace zelk::platform
