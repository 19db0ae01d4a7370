#pragma once

#include <QProcess>

#include "Support/TempHome.hpp"

namespace zelkora::testing {

// Starts the Zelkora program as a child over `home`: its home and XDG folders point into it, no
// system data folder is seen, and it shows on the real display. False when it did not start.
// Its standard error goes to the test's own unless `errors` says otherwise.
bool startZelkoraChild(QProcess& app, const zelk::testing::TempHome& home,
                       QProcess::ProcessChannelMode errors = QProcess::ForwardedErrorChannel);
// Ends a child started so: asks it to quit, and kills it when it does not.
void stopZelkoraChild(QProcess& app);

} // namespace zelkora::testing
