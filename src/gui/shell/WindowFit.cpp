#include "gui/shell/WindowFit.h"

#include <algorithm>

namespace piltrane {

namespace {

/// The client's start and length along one direction of the free area.
struct Span
{
    int start;
    int length;
};

Span fit(int wanted, int minimum, int freeStart, int freeLength, int frameBefore, int frameAfter)
{
    const int room = freeLength - frameBefore - frameAfter;
    const int length = std::max(std::min(wanted, room), minimum);
    // Centred; a window larger than the room keeps its title bar on the screen, where it can be moved.
    const int start = freeStart + frameBefore + std::max(0, (room - length) / 2);
    return {start, length};
}

} // namespace

QRect firstWindowGeometry(QSize wanted, QSize minimum, QRect available, QMargins frame)
{
    const Span x = fit(wanted.width(), minimum.width(), available.x(), available.width(), frame.left(), frame.right());
    const Span y =
        fit(wanted.height(), minimum.height(), available.y(), available.height(), frame.top(), frame.bottom());
    return QRect(x.start, y.start, x.length, y.length);
}

} // namespace piltrane
