#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

namespace sorvin {

// The twelve 16 x 16 toolbar pictures, in picture-index order: new, open, save,
// undo, copy, cut, paste, search, browser, mail program, viewer, settings.
QList<QIcon> makeToolbarImages();

// The program's icon: a letter sheet with a pen.
QIcon makeProgramIcon();
// The same picture at `size` x `size` pixels, for the desktop's icon theme.
QImage programIconImage(int size);

} // namespace sorvin
