/*
 * Fills a FormEnvironment from the running process: the executable's path, the program files
 * chosen for its folder, the system clock, the primary screen's work area and the desktop's link
 * opener.
 */
#include "app/FormEnvironment.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>

namespace sorvin {

FormEnvironment FormEnvironment::system() {
    FormEnvironment env;
    env.executablePath = QCoreApplication::applicationFilePath();
    env.files = chooseProgramFiles(ProgramFolderFacts::current(env.executablePath));
    // The program's folders are made only when they lie outside the executable's own folder.
    if (env.files.folder != executableFolder(env.executablePath)) {
        createPrivateFolder(env.files.folder);
        createPrivateFolder(env.files.backupFolder);
    }
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.workArea = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    };
    // The handler's answer is not examined: a link it cannot open does nothing.
    env.openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return env;
}

} // namespace sorvin
