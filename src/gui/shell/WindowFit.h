#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace piltrane {

/// Room a window manager's title bar and borders take around a window, in logical pixels: about what common
/// desktops draw. Before a window shows, its real frame is not known.
inline constexpr QMargins TypicalWindowFrame(4, 30, 4, 4);

/// Where a window that would like the client size `wanted` first shows on a screen whose free area (without
/// panels) is `available`, all in logical pixels, so at any scale factor: its own size where that fits with
/// `frame` around it, else as much as the free area leaves in each direction; never smaller than `minimum`, what
/// its layout needs. Centred in the free area, its frame inside it where it fits.
QRect firstWindowGeometry(QSize wanted, QSize minimum, QRect available, QMargins frame = TypicalWindowFrame);

} // namespace piltrane
