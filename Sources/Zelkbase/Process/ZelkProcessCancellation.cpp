#include "Zelkbase/Process/ZelkProcessCancellation.hpp"

#include "Zelkbase/Process/ZelkChildProcess.hpp"

namespace zelk {

bool ZelkProcessCancellation::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

void ZelkProcessCancellation::cancel() {
    std::lock_guard guard(lock_);
    cancelled_ = true;
    if (const auto process = process_.lock()) {
        process->requestTermination();
    }
}

void ZelkProcessCancellation::attach(const std::weak_ptr<ZelkChildProcess>& process) {
    std::lock_guard guard(lock_);
    process_ = process;
    if (cancelled_) {
        if (const auto child = process_.lock()) {
            child->requestTermination();
        }
    }
}

} // namespace zelk
