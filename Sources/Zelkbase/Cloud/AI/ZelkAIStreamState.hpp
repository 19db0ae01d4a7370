#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "Zelkbase/Cloud/AI/ZelkAIStream.hpp"

namespace zelk {

// What the stream's thread and its reader share.
struct ZelkAIStream::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> fragments;
    bool finished = false;
    bool cancelled = false;
    std::exception_ptr failure;

    // Both do nothing once the stream has finished. `push` empties the batch it is given.
    void push(std::vector<std::string>& batch);
    void finish(std::exception_ptr error);
};

} // namespace zelk
