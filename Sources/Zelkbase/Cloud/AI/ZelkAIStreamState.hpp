#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Net/HttpError.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClientError.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStream.hpp"

namespace zelk {

// What the stream's thread and its reader share. An error is kept as a copy of its value,
// never as the thrown object: the reader throws a fresh one on its own thread, so no exception
// object is shared between the two threads.
struct ZelkAIStream::State {
    struct OtherFailure {
        std::string message;
    };
    using Failure = std::variant<ZelkAIClientError, platform::HttpError, json::EncodeError, OtherFailure>;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> fragments;
    bool finished = false;
    bool cancelled = false;
    std::optional<Failure> failure;

    // Both do nothing once the stream has finished. `push` empties the batch it is given;
    // `finish` is called on the thread that caught `error`.
    void push(std::vector<std::string>& batch);
    void finish(std::exception_ptr error);
    // Throws the failure (and forgets it); the caller holds `mutex` through `lock`.
    [[noreturn]] void throwFailure(std::unique_lock<std::mutex>& lock);
};

} // namespace zelk
