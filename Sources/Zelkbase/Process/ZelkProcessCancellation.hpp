#pragma once

#include <memory>
#include <mutex>

namespace zelk {

class ZelkChildProcess;

// A thread-safe token that stops a child-process run. Once cancelled it stays cancelled: every
// later run with it throws at once. Share it between threads through a shared_ptr.
class ZelkProcessCancellation {
  public:
    ZelkProcessCancellation() = default;
    ZelkProcessCancellation(const ZelkProcessCancellation&) = delete;
    ZelkProcessCancellation& operator=(const ZelkProcessCancellation&) = delete;

    static std::shared_ptr<ZelkProcessCancellation> make() {
        return std::make_shared<ZelkProcessCancellation>();
    }

    bool isCancelled() const;
    // Sets the flag and asks the attached child, when it still runs, to terminate. Idempotent.
    void cancel();
    // Watches the child of the current run (replacing an earlier one); a token that is already
    // cancelled asks it to terminate right away.
    void attach(const std::weak_ptr<ZelkChildProcess>& process);

  private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
    std::weak_ptr<ZelkChildProcess> process_;
};

} // namespace zelk
