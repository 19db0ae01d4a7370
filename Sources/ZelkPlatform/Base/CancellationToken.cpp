#include "ZelkPlatform/Base/CancellationToken.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace zelk::platform {

struct CancellationToken::State {
    struct Forward {
        State* state;
        void operator()() const noexcept { state->source.request_stop(); }
    };

    std::stop_source source;
    // Declared last: it must be unregistered before `source` goes away.
    std::optional<std::stop_callback<Forward>> outer;
};

CancellationToken::CancellationToken() : state_(std::make_shared<State>()) {}

CancellationToken::CancellationToken(std::stop_token outer) : CancellationToken() {
    state_->outer.emplace(std::move(outer), State::Forward{state_.get()});
}

void CancellationToken::cancel() const noexcept {
    state_->source.request_stop();
}

bool CancellationToken::isCancelled() const noexcept {
    return state_->source.stop_requested();
}

bool CancellationToken::waitFor(std::chrono::nanoseconds duration) const {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // Only the stop request or the end of the duration ends the wait; spurious wake-ups do not.
    wake.wait_for(lock, state_->source.get_token(), duration, [] { return false; });
    return isCancelled();
}

std::stop_token CancellationToken::stopToken() const noexcept {
    return state_->source.get_token();
}

} // namespace zelk::platform
