#include "app/FormEnvironment.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace sorvin {

FormEnvironment FormEnvironment::system() {
    FormEnvironment env;
    env.executablePath = QCoreApplication::applicationFilePath();
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.workArea = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    };
    return env;
}

} // namespace sorvin
