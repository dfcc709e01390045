#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace sorvin {

// Where a dialog of `size` designed to stand at `designed` goes on a desktop
// whose usable area is `area`: at its place when it fits, otherwise pushed
// back from the right and bottom edges, and never above or left of the area.
QPoint placeInArea(QPoint designed, QSize size, const QRect& area);

} // namespace sorvin
