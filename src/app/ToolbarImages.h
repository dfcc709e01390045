#pragma once

#include <QIcon>
#include <QList>

namespace sorvin {

// The twelve 16 x 16 toolbar pictures, in picture-index order: new, open, save,
// undo, copy, cut, paste, search, browser, mail program, viewer, settings.
QList<QIcon> makeToolbarImages();

// The program's icon: a letter sheet with a pen.
QIcon makeProgramIcon();

} // namespace sorvin
