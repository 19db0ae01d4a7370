#pragma once

#include <functional>
#include <future>
#include <vector>

#include <QObject>
#include <QTimer>

#include "Zelkbase/Suite/ZelkSuiteCommandResult.hpp"

namespace zelk::ui {

// Waits on the main thread for suite commands that run elsewhere (a sibling's tool may take up to
// 45 s) and hands each result to its completion there. It outlives the views that start the
// commands, so a result still reaches the callback captured when the button was pressed. No
// thread of its own: a timer looks at the pending futures while there are any.
class ZelkSuiteCommandAwaiter : public QObject {
    Q_OBJECT
  public:
    using Completion = std::function<void(const ZelkSuiteCommandResult&)>;

    explicit ZelkSuiteCommandAwaiter(QObject* parent = nullptr);
    // One per application, owned by the application object.
    static ZelkSuiteCommandAwaiter& shared();

    void await(std::future<ZelkSuiteCommandResult> result, Completion completion);
    std::size_t pendingCount() const { return pending_.size(); }

  private:
    void poll();

    struct Pending {
        std::future<ZelkSuiteCommandResult> result;
        Completion completion;
    };
    std::vector<Pending> pending_;
    QTimer timer_;
};

} // namespace zelk::ui
