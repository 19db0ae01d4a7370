#pragma once

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "ZelkoraCore/Models/LaunchPersistedState.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"

namespace zelkora {

// Writes the launcher's state on a thread of its own, so that encoding and writing a large state
// never holds up the caller. Saves are written in the order they were handed in; one handed in
// while another is written replaces any that is still waiting, since only the latest matters.
// Destroying the saver writes what still waits, then joins the thread.
class LaunchStateSaver final {
public:
    using Result = std::expected<LaunchStore::Saved, LaunchStoreError>;
    using Write = std::function<Result(const LaunchPersistedState&)>;

    struct Outcome {
        // Counts every save handed in; a later one holds a newer state.
        std::uint64_t generation = 0;
        Result result;
    };
    // Called on the saver's thread after each write, outside its lock, once the saver is idle
    // again unless another save already waits.
    using Report = std::function<void(const Outcome&)>;

    LaunchStateSaver(Write write, Report report);
    ~LaunchStateSaver();
    LaunchStateSaver(const LaunchStateSaver&) = delete;
    LaunchStateSaver& operator=(const LaunchStateSaver&) = delete;

    // Returns the save's generation.
    std::uint64_t submit(LaunchPersistedState state);
    // Takes back a save that has not begun; false when none was waiting.
    bool withdrawPending();
    // True while nothing waits and nothing is being written. Only the caller that submits makes
    // the saver busy, so an idle saver stays idle until that caller submits again, and the store
    // behind it may then be used from the caller's thread.
    bool idle() const;
    // Waits until the saver is idle; the outcome of the last write, if there was one.
    std::optional<Outcome> flush();

private:
    void run();
    Result writeCatching(const LaunchPersistedState& state);

    Write write_;
    Report report_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::optional<LaunchPersistedState> pending_;
    std::uint64_t pendingGeneration_ = 0;
    std::uint64_t submitted_ = 0;
    bool writing_ = false;
    bool stopping_ = false;
    std::optional<Outcome> last_;
    std::thread thread_;
};

} // namespace zelkora
