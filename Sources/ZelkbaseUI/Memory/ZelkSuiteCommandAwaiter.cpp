#include "ZelkbaseUI/Memory/ZelkSuiteCommandAwaiter.hpp"

#include <chrono>
#include <utility>

#include <QCoreApplication>

namespace zelk::ui {

ZelkSuiteCommandAwaiter::ZelkSuiteCommandAwaiter(QObject* parent) : QObject(parent) {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &ZelkSuiteCommandAwaiter::poll);
}

ZelkSuiteCommandAwaiter& ZelkSuiteCommandAwaiter::shared() {
    static auto* awaiter = new ZelkSuiteCommandAwaiter(QCoreApplication::instance());
    return *awaiter;
}

void ZelkSuiteCommandAwaiter::await(std::future<ZelkSuiteCommandResult> result, Completion completion) {
    pending_.push_back({std::move(result), std::move(completion)});
    // A command decided at once (delivered by file, or refused) answers without a timer tick.
    poll();
    if (!pending_.empty() && !timer_.isActive()) {
        timer_.start();
    }
}

void ZelkSuiteCommandAwaiter::poll() {
    std::vector<Pending> ready;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            ready.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    if (pending_.empty()) {
        timer_.stop();
    }
    // Completions run after the list is settled: one may start the next command.
    for (auto& done : ready) {
        const ZelkSuiteCommandResult result = done.result.get();
        if (done.completion) {
            done.completion(result);
        }
    }
}

} // namespace zelk::ui
