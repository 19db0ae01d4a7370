#pragma once

#include <chrono>
#include <functional>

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
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
// Runs xdotool with `arguments` and answers its standard output, trimmed.
QString xdotool(const QStringList& arguments);

} // namespace zelkora::testing
