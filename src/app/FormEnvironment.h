#pragma once

#include "app/ProgramFolder.h"

#include <QDateTime>
#include <QRect>
#include <QString>

#include <functional>

namespace sorvin {

// What the main window takes from its surroundings, given from outside so that
// the window can be built in a test folder, on a fixed date and with a chosen
// desktop.
struct FormEnvironment {
    // Full path of the program's own executable, which "start one more" starts.
    QString executablePath;
    // The settings file, the signature file and the backup folder.
    ProgramFiles files;
    // The clock of the date insertions and the backup time stamps.
    std::function<QDateTime()> clock;
    // The usable area of the primary display (the desktop without task bars).
    std::function<QRect()> workArea;

    // The environment of the running program: its executable and program folder,
    // the system clock and the primary screen.
    static FormEnvironment system();
};

} // namespace sorvin
