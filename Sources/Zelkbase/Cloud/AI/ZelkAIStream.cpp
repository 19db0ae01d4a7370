#include "Zelkbase/Cloud/AI/ZelkAIStream.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamState.hpp"

namespace zelk {

void ZelkAIStream::State::push(std::vector<std::string>& batch) {
    if (batch.empty()) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        if (!finished) {
            for (std::string& fragment : batch) {
                fragments.push_back(std::move(fragment));
            }
        }
    }
    batch.clear();
    changed.notify_one();
}

void ZelkAIStream::State::finish(std::exception_ptr error) {
    {
        std::lock_guard lock(mutex);
        if (finished) {
            return;
        }
        finished = true;
        failure = std::move(error);
    }
    changed.notify_all();
}

ZelkAIStream::ZelkAIStream(std::shared_ptr<State> state, std::unique_ptr<platform::TaskGroup> task)
    : state_(std::move(state)), task_(std::move(task)) {}

ZelkAIStream::ZelkAIStream(ZelkAIStream&&) noexcept = default;

ZelkAIStream& ZelkAIStream::operator=(ZelkAIStream&& other) noexcept {
    if (this != &other) {
        cancel();
        task_ = std::move(other.task_); // the old group's destructor joins the old thread
        state_ = std::move(other.state_);
    }
    return *this;
}

ZelkAIStream::~ZelkAIStream() {
    cancel();
    // task_ goes first: its destructor joins the thread, which still feeds state_.
    task_.reset();
}

std::optional<std::string> ZelkAIStream::next() {
    return next(std::chrono::milliseconds::max());
}

std::optional<std::string> ZelkAIStream::next(std::chrono::milliseconds timeout) {
    if (!state_) {
        return std::nullopt;
    }
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    const auto ready = [&s] { return !s.fragments.empty() || s.finished; };
    if (timeout == std::chrono::milliseconds::max()) {
        s.changed.wait(lock, ready);
    } else if (!s.changed.wait_for(lock, timeout, ready)) {
        return std::nullopt;
    }
    if (!s.fragments.empty()) {
        std::string fragment = std::move(s.fragments.front());
        s.fragments.pop_front();
        return fragment;
    }
    if (s.failure) {
        std::rethrow_exception(std::exchange(s.failure, nullptr));
    }
    return std::nullopt;
}

void ZelkAIStream::cancel() {
    if (!state_) {
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
    }
    state_->finish(nullptr);
    {
        std::lock_guard lock(state_->mutex);
        state_->fragments.clear();
    }
    if (task_) {
        task_->cancel();
    }
}

bool ZelkAIStream::isFinished() const {
    if (!state_) {
        return true;
    }
    std::lock_guard lock(state_->mutex);
    return state_->finished && state_->fragments.empty() && !state_->failure;
}

} // namespace zelk
