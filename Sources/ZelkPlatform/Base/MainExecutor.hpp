#pragma once

#include <functional>
#include <memory>

namespace zelk::platform {

// Where "main thread" work runs. The GUI posts into its event loop; the command-line program and
// the tests run the work inline.
class MainExecutor {
public:
    virtual ~MainExecutor() = default;
    virtual void post(std::function<void()> work) = 0;
};

class InlineExecutor final : public MainExecutor {
public:
    void post(std::function<void()> work) override { work(); }
};

// The process-wide executor (an InlineExecutor until the GUI installs its own).
MainExecutor& mainExecutor();
void setMainExecutor(std::shared_ptr<MainExecutor> executor);

} // namespace zelk::platform
