/*
 * Clamps a dialog's designed corner into the work area; the left and top bounds come last, so they
 * win for an oversized dialog.
 */
#include "dialogs/DialogPlacement.h"

#include <algorithm>

namespace sorvin {

QPoint placeInArea(QPoint designed, QSize size, const QRect& area) {
    const int x = std::max(area.left(), std::min(designed.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(designed.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

} // namespace sorvin
