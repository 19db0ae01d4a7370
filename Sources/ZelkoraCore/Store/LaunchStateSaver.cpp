#include "ZelkoraCore/Store/LaunchStateSaver.hpp"

#include <utility>

namespace zelkora {

LaunchStateSaver::LaunchStateSaver(Write write, Report report)
    : write_(std::move(write)), report_(std::move(report)), thread_([this] { run(); }) {}

LaunchStateSaver::~LaunchStateSaver() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::uint64_t LaunchStateSaver::submit(LaunchPersistedState state) {
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(mutex_);
        generation = ++submitted_;
        pending_ = std::move(state);
        pendingGeneration_ = generation;
    }
    wake_.notify_one();
    return generation;
}

bool LaunchStateSaver::withdrawPending() {
    const std::lock_guard lock(mutex_);
    if (!pending_) {
        return false;
    }
    pending_.reset();
    if (!writing_) {
        settled_.notify_all();
    }
    return true;
}

bool LaunchStateSaver::idle() const {
    const std::lock_guard lock(mutex_);
    return !pending_ && !writing_;
}

std::optional<LaunchStateSaver::Outcome> LaunchStateSaver::flush() {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return !pending_ && !writing_; });
    return last_;
}

LaunchStateSaver::Result LaunchStateSaver::writeCatching(const LaunchPersistedState& state) {
    try {
        return write_(state);
    } catch (const LaunchStoreError& error) {
        return std::unexpected(error);
    } catch (const std::exception& error) {
        // Out of memory while encoding, say: a failed save, not the end of the app.
        return std::unexpected(LaunchStoreError(LaunchStoreError::Kind::stateFile, error.what()));
    }
}

void LaunchStateSaver::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_.has_value() || stopping_; });
        if (!pending_) {
            // Stopping with nothing left to write.
            return;
        }
        LaunchPersistedState state = std::move(*pending_);
        pending_.reset();
        const std::uint64_t generation = pendingGeneration_;
        writing_ = true;
        lock.unlock();
        Outcome outcome{generation, writeCatching(state)};
        lock.lock();
        writing_ = false;
        last_ = outcome;
        if (!pending_) {
            settled_.notify_all();
        }
        // Told once the saver is idle again (unless another save waits), so that whoever hears
        // of it may use the store at once.
        if (report_) {
            lock.unlock();
            report_(outcome);
            lock.lock();
        }
    }
}

} // namespace zelkora
