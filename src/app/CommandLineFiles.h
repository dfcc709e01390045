#pragma once

#include <QStringList>

namespace sorvin {

class TForm1;

// The files named on the command line, also by the desktop's "open with": the
// first opens in `form`, each further one in an instance of its own, so that every
// file gets its own window. Relative names are taken from the current folder.
void openCommandLineFiles(TForm1& form, const QStringList& files);

} // namespace sorvin
