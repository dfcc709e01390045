#pragma once

#include "fileio/FileOps.h"

#include <QDateTime>
#include <QRect>
#include <QString>

#include <functional>

namespace sorvin {

// What the main window takes from its surroundings, given from outside so that
// the window can be built in a test folder, on a fixed date and with a chosen
// desktop.
struct FormEnvironment {
    // Full path of the program's own executable: the settings file, the
    // signature file and the backup folder lie beside it, and "start one more"
    // starts it.
    QString executablePath;
    // The clock of the date insertions and the backup time stamps.
    std::function<QDateTime()> clock;
    // The usable area of the primary display (the desktop without task bars).
    std::function<QRect()> workArea;
    // The file-system calls of the encrypted files and the backups; a test makes
    // one of them fail.
    FileOps* fileOps = &FileOps::system();

    // The environment of the running program: its executable, the system clock
    // and the primary screen.
    static FormEnvironment system();
};

} // namespace sorvin
