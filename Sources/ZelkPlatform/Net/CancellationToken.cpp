#include "ZelkPlatform/Net/CancellationToken.hpp"

namespace zelk::platform {

CancellationToken::CancellationToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

void CancellationToken::cancel() const noexcept { flag_->store(true, std::memory_order_relaxed); }

bool CancellationToken::isCancelled() const noexcept { return flag_->load(std::memory_order_relaxed); }

} // namespace zelk::platform
