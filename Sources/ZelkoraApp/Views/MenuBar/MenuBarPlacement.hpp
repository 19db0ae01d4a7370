#pragma once

#include <optional>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zelkora {

// Where the popover's top-left corner goes. With the tray icon's geometry it drops down from
// the icon, centred under it (or rises above it when the icon sits in the lower half of the
// screen, as in a bottom panel); without one it opens at the pointer, to the lower right unless
// that runs off the screen. Either way it is kept inside `screen` (the available area), as far
// as its size allows.
QPoint menuBarPopoverOrigin(const std::optional<QRect>& iconGeometry, QPoint pointer, QSize popover,
                            const QRect& screen);

} // namespace zelkora
