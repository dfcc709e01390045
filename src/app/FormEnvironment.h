#pragma once

#include "app/ProgramFolder.h"
#include "fileio/FileOps.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QUrl>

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
    // The file-system calls of the encrypted files and the backups; a test makes
    // one of them fail.
    FileOps* fileOps = &FileOps::system();
    // Hands a link (a web address or a "mailto:" address) to the desktop's
    // handler for it; unset, links open nothing.
    std::function<void(const QUrl&)> openLink;

    // The environment of the running program: its executable and program folder,
    // the system clock, the primary screen and the desktop's link handlers.
    static FormEnvironment system();
};

} // namespace sorvin
