#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "Support/TempHome.hpp"

namespace zelkora::testing {

// Starts the Zelkora program as a child over `home`: its home and XDG folders point into it, no
// system data folder is seen, and it shows on the real display. False when it did not start.
// Its standard error goes to the test's own unless `errors` says otherwise.
bool startZelkoraChild(QProcess& app, const zelk::testing::TempHome& home,
                       QProcess::ProcessChannelMode errors = QProcess::ForwardedErrorChannel);
// Ends a child started so: asks it to quit, and kills it when it does not.
void stopZelkoraChild(QProcess& app);

// Polls `done` (running the event loop between tries) until it holds or the time is up.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10));
// Runs xdotool with `arguments` and answers its standard output, trimmed.
QString xdotool(const QStringList& arguments);

// The child's visible window whose title `matches`; empty when none is. The palette's title is the
// app's name alone, the studio's ends in "by Halvero".
QString visibleWindowOf(const QProcess& app, const std::function<bool(const QString& title)>& matches);
QString visiblePaletteOf(const QProcess& app);
QString visibleStudioOf(const QProcess& app);

// A desktop entry in `folder` for an application called `name`, which, when launched, appends its
// name and a line break to `marker`.
void writeMarkerEntry(const std::filesystem::path& folder, const std::string& name,
                      const std::filesystem::path& marker);

// A display of its own, `width` by `height`, with openbox under `openboxConfig` (the test
// display's configuration, without key bindings, unless given). While it lives, DISPLAY names it,
// so the children started meanwhile (the app, xdotool, xprop) show there.
class PrivateDisplay {
  public:
    PrivateDisplay(int width, int height, const QString& openboxConfig = testOpenboxConfig());
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ready() const { return ready_; }
    const std::string& failure() const { return failure_; }
    static QString testOpenboxConfig();

  private:
    QProcess server_;
    QProcess manager_;
    QString display_;
    QByteArray previous_;
    bool ready_ = false;
    std::string failure_;
};

} // namespace zelkora::testing
