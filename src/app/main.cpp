#include "app/CommandLineFiles.h"
#include "app/MEdit.h"
#include "app/ProgramWindows.h"
#include "app/QtTranslations.h"
#include "app/QtUserDialogs.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvin"));
    // The desktop file's name, so that the window finds its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("sorvin"));
    sorvin::installQtTranslations(app);

    sorvin::QtUserDialogs dialogs;
    sorvin::ProgramWindows windows =
        sorvin::createProgramWindows(dialogs, sorvin::FormEnvironment::system());
    dialogs.setOwner(windows.form1.get());
    dialogs.setPasswordDialog(windows.passwordDlg);

    windows.form1->show();
    // Qt has taken its own options out of the arguments; the rest name files. They
    // open once the window stands, so the wrap width follows its real size and a
    // password dialog has a window to sit on.
    const QStringList files = QApplication::arguments().mid(1);
    QTimer::singleShot(0, windows.form1.get(), [&windows, files] {
        windows.form1->runCommand([&windows] { windows.form1->offerCrashRecovery(); });
        sorvin::openCommandLineFiles(*windows.form1, files);
    });
    const int result = QApplication::exec();

    // The settings are written while the main window still stands, so that a
    // failure can be shown over it.
    windows.form1->FormDestroy();
    windows.form1.reset();
    return result;
}
