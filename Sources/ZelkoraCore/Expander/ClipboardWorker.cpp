#include "ZelkoraCore/Expander/ClipboardWorker.hpp"

#include <utility>

namespace zelkora {

ClipboardWorker::ClipboardWorker(std::shared_ptr<zelk::platform::Pasteboard> pasteboard)
    : pasteboard_(std::move(pasteboard)) {}

ClipboardWorker::~ClipboardWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ClipboardWorker::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        }
    }
    changed_.notify_all();
}

void ClipboardWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // A clipboard call can wait for another program for seconds: never with the lock held.
        lock.unlock();
        job(*pasteboard_);
        job = nullptr;
        lock.lock();
    }
}

} // namespace zelkora
