#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace zelk {

namespace platform {
class TaskGroup;
}

// A streamed chat answer: the fragments in the order the service sent them, each non-empty and
// exactly as sent. The request runs on a thread the stream owns; fragments wait in an unbounded
// queue until read. The answer ends in one of three ways: normally (the service's end marker),
// with an error (ZelkAIClientError, including streamInterrupted for a body cut before its end
// marker, and transferFailed for a transfer that failed), or by cancel(). Destroying the
// stream cancels the transfer and waits for its thread.
class ZelkAIStream {
  public:
    ZelkAIStream(ZelkAIStream&&) noexcept;
    ZelkAIStream& operator=(ZelkAIStream&&) noexcept;
    ~ZelkAIStream();

    // Waits for the next fragment. Nothing once the answer has ended normally or was cancelled;
    // a failed answer throws its error once, at the place of the fragment that did not come,
    // and reads as ended afterwards.
    std::optional<std::string> next();
    // The same, waiting at most `timeout`; nothing also when it passed (then isFinished() is
    // still false).
    std::optional<std::string> next(std::chrono::milliseconds timeout);
    // Stops the transfer; fragments not read yet are dropped, and the stream ends without an
    // error and without a balance delivery. Safe from any thread.
    void cancel();
    // True once every fragment was read and the answer has ended.
    bool isFinished() const;

    struct State;

  private:
    friend class ZelkAIClient;
    ZelkAIStream(std::shared_ptr<State> state, std::unique_ptr<platform::TaskGroup> task);

    std::shared_ptr<State> state_;
    std::unique_ptr<platform::TaskGroup> task_;
};

} // namespace zelk
