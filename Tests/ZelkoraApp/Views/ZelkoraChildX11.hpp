#pragma once

#include <QProcess>

#include "Support/TempHome.hpp"

namespace zelkora::testing {

// Starts the Zelkora program as a child over `home`: its home and XDG folders point into it, no
// system data folder is seen, and it shows on the real display. False when it did not start.
bool startZelkoraChild(QProcess& app, const zelk::testing::TempHome& home);
// Ends a child started so: asks it to quit, and kills it when it does not.
void stopZelkoraChild(QProcess& app);

} // namespace zelkora::testing
